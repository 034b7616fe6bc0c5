// THallOfFameDlg: a puzzle's ten best times on bitmap 121, each column a coloured text over
// its black shadow.
#pragma once

#include <QString>

#include <memory>

#include "collection/halloffame/hall_of_fame_table.h"
#include "collection/halloffame/picture_dlg.h"

class QLabel;

namespace Ui {
class THallOfFameDlg;
}

namespace nb {

class THallOfFameDlg : public TPictureDlg {
  Q_OBJECT

 public:
  explicit THallOfFameDlg(const PictureLoader& loadPicture, QWidget* parent = nullptr);
  ~THallOfFameDlg() override;

  // Title and the three columns; the dots of the name lines fit the names label's font.
  void SetTable(const QString& title, const THallOfFameTable& table);
  // The text of a label of the form, by its name, as plain text.
  QString LabelText(const char* name) const;

 private:
  std::unique_ptr<Ui::THallOfFameDlg> ui_;
};

}  // namespace nb
