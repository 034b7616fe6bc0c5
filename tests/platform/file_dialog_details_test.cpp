#include "platform/file_dialog_details.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "platform/translations.h"
#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

TEST(FileDialogDetails, DatesAndSizesInGermanAndColumnsAsWideAsTheirTexts) {
  QApplication& app = test::QtApp();
  InstallGermanQtTranslations(app);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("Ordner"));
  QFile file(dir.filePath("spiel.sud"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(3000, 'x'));
  ASSERT_TRUE(file.flush());
  const QDateTime modified(QDate(2026, 12, 16), QTime(10, 30));
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  file.close();

  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  ShowFileDetailsInGerman(dialog);
  auto* files = dialog.findChild<QFileSystemModel*>();
  ASSERT_TRUE(files);
  QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
  dialog.setDirectory(dir.path());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << "the window was not shown";
  auto* view = dialog.findChild<QTreeView*>("treeView");
  ASSERT_TRUE(view);
  // Read once the folder is loaded and its columns are sized.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return !loaded.isEmpty() && view->model()->rowCount(view->rootIndex()) == 2;
  })) << "the folder was not listed";
  QCoreApplication::processEvents();
  const QAbstractItemModel* shown = view->model();
  const QModelIndex root = view->rootIndex();
  ASSERT_EQ(shown->rowCount(root), 2);
  const int margin =
      2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  bool sawFile = false;
  for (int row = 0; row < shown->rowCount(root); ++row) {
    const QString name = shown->index(row, 0, root).data().toString();
    SCOPED_TRACE(name.toStdString());
    if (name == "spiel.sud") {
      sawFile = true;
      EXPECT_EQ(
          shown->index(row, 3, root).data().toString(),
          QLocale(QLocale::German, QLocale::Germany).toString(modified, QLocale::ShortFormat));
      EXPECT_TRUE(shown->index(row, 3, root).data().toString().startsWith("16.12."));
      EXPECT_EQ(shown->index(row, 1, root).data().toString(), "2,93 KiB");
    } else {
      EXPECT_EQ(shown->index(row, 2, root).data().toString(), "Verzeichnis");
    }
    for (int column = 1; column <= 3; ++column) {
      const QString text = shown->index(row, column, root).data().toString();
      EXPECT_GE(view->columnWidth(column), view->fontMetrics().horizontalAdvance(text) + margin)
          << column << " \"" << text.toStdString() << "\"";
    }
  }
  EXPECT_TRUE(sawFile);
}

}  // namespace
}  // namespace nb
