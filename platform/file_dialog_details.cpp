#include "platform/file_dialog_details.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace nb {
namespace {

// The columns of Qt's file system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

class GermanFileDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale german(QLocale::German, QLocale::Germany);
    if (index.column() == kDateColumn)
      return german.toString(files->lastModified(source), QLocale::ShortFormat);
    if (index.column() == kSizeColumn && !files->isDir(source))
      return german.formattedDataSize(files->size(source));
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

ProgramFileDialog::ProgramFileDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  // On a case-sensitive file system the patterns would otherwise miss "SPIEL.SUD".
  setFilter(filter() & ~QDir::CaseSensitive);
  setSizeGripEnabled(true);
  ShowFileDetailsInGerman(*this);
}

void ShowFileDetailsInGerman(QFileDialog& dialog) {
  dialog.setProxyModel(new GermanFileDetails(&dialog));
  QFileDialog* d = &dialog;
  // The columns follow the texts of each folder once it is read.
  if (auto* files = dialog.findChild<QFileSystemModel*>()) {
    QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog, [d] {
      if (auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
          view->resizeColumnToContents(column);
    });
  }
}

}  // namespace nb
