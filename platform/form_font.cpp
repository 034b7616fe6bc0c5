#include "platform/form_font.h"

#include <QApplication>

namespace nb {

namespace {

struct FontSubstitution {
  const char* Face;
  const char* Installed;
};

// Liberation Sans has the metrics of Arial, Liberation Serif those of Times New Roman; for
// "MS Sans Serif" the form font narrows Liberation Sans. Arial Black is a face of its own, of
// which Lato Black comes closest.
constexpr FontSubstitution kSubstitutions[] = {
    {kFormFontFamily, "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Arial Black", "Lato Black"},
    {"Times New Roman", "Liberation Serif"},
};

}  // namespace

QFont FormFont() {
  QFont font(QString::fromLatin1(kFormFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kFormFontPixels);
  font.setStretch(kFormFontStretch);
  return font;
}

void InstallFormFonts() {
  for (const FontSubstitution& s : kSubstitutions)
    QFont::insertSubstitution(QString::fromLatin1(s.Face), QString::fromLatin1(s.Installed));
  QApplication::setFont(FormFont());
}

}  // namespace nb
