/*
 * Wraps QFileDialog for loading and saving Sudoku files. A dialog subclass keeps the file name's
 * suffix in step with the chosen type. Prepare restores the remembered choice before exec, and Run
 * writes the accepted name and its 1-based type index back to it. The open and save dialogs each
 * remember their own choice, in open_ and save_.
 */
#include "collection/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include "platform/file_dialog_details.h"

namespace nb {
namespace {

const char* const kDefaultSuffix = "sud";

// The suffix of a type text's pattern: "bmp" for "... (*.bmp)".
QString TypeSuffix(const QString& typeText) {
  // Captures the single pattern at the end of a type text: "... (*.txt)" gives "txt", while "(*.a
  // *.b)" or a text with no pattern gives an empty string.
  static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^)\\s]+)\\)\\s*$"));
  const QRegularExpressionMatch m = pattern.match(typeText);
  return m.hasMatch() ? m.captured(1) : QString();
}

// Fixes the name's suffix to the chosen type before Qt's own accept asks about overwriting,
// so that the question names the file that is written.
class TypedFileDialog : public ProgramFileDialog {
 public:
  TypedFileDialog(QWidget* parent, const QString& caption, const QStringList& types)
      : ProgramFileDialog(parent, caption), types_(types) {
    setOption(QFileDialog::ReadOnly, false);
    setNameFilters(types);
    setDefaultSuffix(QString::fromLatin1(kDefaultSuffix));
    // Switching type changes the suffix Qt appends to a name that has none.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& type) {
      const QString suffix = TypeSuffix(type);
      if (!suffix.isEmpty()) setDefaultSuffix(suffix);
    });
  }

  void accept() override {
    // Only saving rewrites the name; opening goes straight to Qt's accept.
    if (acceptMode() == QFileDialog::AcceptSave) {
      const QStringList files = selectedFiles();
      if (!files.isEmpty()) {
        const QString fixed = NameWithTypeSuffix(files.front(), selectedNameFilter(), types_);
        if (fixed != files.front()) {
          // The name field holds what accept() takes; selectFile leaves a focused one alone.
          if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(fixed);
          else
            selectFile(fixed);
        }
      }
    }
    QFileDialog::accept();
  }

 private:
  QStringList types_;
};

void Prepare(TypedFileDialog& dlg, const FileChoice& last, const QStringList& types) {
  // TypeIndex is 1-based; 0 or an index past the list selects the first type.
  const int index = last.TypeIndex >= 1 && last.TypeIndex <= types.size() ? last.TypeIndex : 1;
  dlg.selectNameFilter(types.at(index - 1));
  const QString suffix = TypeSuffix(types.at(index - 1));
  if (!suffix.isEmpty()) dlg.setDefaultSuffix(suffix);
  if (!last.FileName.isEmpty()) dlg.selectFile(last.FileName);
}

bool Run(TypedFileDialog& dlg, const QStringList& types, FileChoice& last, FileChoice& choice) {
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return false;
  // A filter that is not in the list gives -1 here, which is stored as type 1.
  const int index = static_cast<int>(types.indexOf(dlg.selectedNameFilter()));
  // The remembered name uses the platform's separators.
  last.FileName = QDir::toNativeSeparators(files.front());
  last.TypeIndex = index >= 0 ? index + 1 : 1;
  choice = last;
  return true;
}

}  // namespace

QStringList OpenDialogTypes() {
  return {QStringLiteral("Sudoku-Datei (*.sud)"),
          QStringLiteral("Liste der eigenen Sudokus (*.txt)")};
}

QString NameWithTypeSuffix(const QString& fileName, const QString& typeText,
                           const QStringList& allTypes) {
  const QString wanted = TypeSuffix(typeText);
  // Worked examples for type "*.sud": "A.SUD" stays as it is, "a" becomes "a.sud", "a.txt" becomes
  // "a.sud" when txt is one of the types, and "v1.2" becomes "v1.2.sud".
  if (wanted.isEmpty()) return fileName;
  const QFileInfo info(fileName);
  const QString current = info.suffix();
  if (current.compare(wanted, Qt::CaseInsensitive) == 0) return fileName;
  if (current.isEmpty()) return fileName + QLatin1Char('.') + wanted;
  for (const QString& type : allTypes) {
    if (current.compare(TypeSuffix(type), Qt::CaseInsensitive) == 0) {
      // Cutting only the suffix's length keeps the dot, so the new suffix follows it directly.
      return fileName.left(fileName.size() - current.size()) + wanted;
    }
  }
  // A suffix of no type is part of the name.
  return fileName + QLatin1Char('.') + wanted;
}

bool GameFileDialogs::RunOpenDialog(QWidget* parent, FileChoice& choice) {
  const QStringList types = OpenDialogTypes();
  TypedFileDialog dlg(parent, QStringLiteral("Sudoku laden"), types);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  Prepare(dlg, open_, types);
  // The remembered open choice persists across calls on the same GameFileDialogs object.
  return Run(dlg, types, open_, choice);
}

bool GameFileDialogs::RunSaveDialog(QWidget* parent, const QStringList& types, FileChoice& choice) {
  TypedFileDialog dlg(parent, QStringLiteral("Sudoku speichern"), types);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  Prepare(dlg, save_, types);
  return Run(dlg, types, save_, choice);
}

}  // namespace nb
