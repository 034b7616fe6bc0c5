// What a player sees in the detail view of a file dialog: the dates and sizes in German and every
// detail column as wide as its texts.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

namespace nb::test {

// The folder Fill makes holds this file and one subfolder.
inline const QDateTime kListedFileTime(QDate(2026, 12, 16), QTime(10, 30));

// A file of 3000 bytes named FileName, modified at kListedFileTime, and the folder "Ordner".
inline bool FillFolderToList(const QString& folder, const QString& fileName) {
  if (!QDir(folder).mkpath(QStringLiteral("Ordner"))) return false;
  QFile file(QDir(folder).filePath(fileName));
  if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(3000, 'x')) != 3000 ||
      !file.flush())
    return false;
  return file.setFileTime(kListedFileTime, QFileDevice::FileModificationTime);
}

// Shows Folder (made by FillFolderToList) in the shown dialog's detail view and reads what it
// lists: one line per fault, or a line saying what did not happen.
inline std::vector<std::string> FileDetailProblems(QFileDialog& dialog, const QString& folder,
                                                   const QString& fileName) {
  std::vector<std::string> problems;
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setDirectory(folder);
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return {"the dialog has no detail view"};
  // The folder is read on a thread of the file system model; the columns are sized after.
  const auto listed = [&] { return view->model()->rowCount(view->rootIndex()) == 2; };
  if (!QTest::qWaitFor(listed, 20000)) return {"the folder was not listed within 20 s"};
  QCoreApplication::processEvents();
  const QAbstractItemModel* shown = view->model();
  const QModelIndex root = view->rootIndex();
  const int margin =
      2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  const QLocale german(QLocale::German, QLocale::Germany);
  for (int row = 0; row < shown->rowCount(root); ++row) {
    const QString name = shown->index(row, 0, root).data().toString();
    const auto text = [&](int column) { return shown->index(row, column, root).data().toString(); };
    if (name == fileName) {
      if (text(3) != german.toString(kListedFileTime, QLocale::ShortFormat))
        problems.push_back("date of " + name.toStdString() + ": " + text(3).toStdString());
      if (text(1) != QStringLiteral("2,93 KiB"))
        problems.push_back("size of " + name.toStdString() + ": " + text(1).toStdString());
    } else if (text(2) != QStringLiteral("Verzeichnis")) {
      problems.push_back("type of " + name.toStdString() + ": " + text(2).toStdString());
    }
    for (int column = 1; column <= 3; ++column) {
      const int need = view->fontMetrics().horizontalAdvance(text(column)) + margin;
      if (view->columnWidth(column) < need)
        problems.push_back("cut off in column " + std::to_string(column) + ": \"" +
                           text(column).toStdString() + "\" needs " + std::to_string(need) +
                           ", has " + std::to_string(view->columnWidth(column)));
    }
  }
  return problems;
}

}  // namespace nb::test
