// The Files menu's two file dialogs: "Sudoku laden" with two file types and "Sudoku speichern"
// with the types its caller writes. Each keeps its last file name and type for the rest of the
// run. Qt's own dialog in its non-native form, so it shows Qt's German texts on every desktop.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace nb {

// The open dialog's type texts in its order; a type's index is its position + 1.
QStringList OpenDialogTypes();

// The file name with the suffix the type's pattern names: a name without a suffix gets it, and
// a name whose suffix belongs to another type of the dialog has it replaced. Letter case is
// ignored, so "SPIEL.SUD" stays as it is.
QString NameWithTypeSuffix(const QString& fileName, const QString& typeText,
                           const QStringList& allTypes);

struct FileChoice {
  QString FileName;
  int TypeIndex = 1;  // 1-based, as the dialog counts its types
};

class GameFileDialogs {
 public:
  // False when cancelled; then the remembered name and type stay as they were.
  bool RunOpenDialog(QWidget* parent, FileChoice& choice);
  // Types are the save dialog's type texts in its order.
  bool RunSaveDialog(QWidget* parent, const QStringList& types, FileChoice& choice);

 private:
  FileChoice open_;
  FileChoice save_;
};

}  // namespace nb
