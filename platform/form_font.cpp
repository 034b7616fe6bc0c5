#include "platform/form_font.h"

#include <QApplication>

namespace nb {

namespace {

struct FontSubstitution {
  const char* Face;
  const char* Installed;
};

// Liberation Sans has the metrics of Arial and is narrow enough for "MS Sans Serif".
constexpr FontSubstitution kSubstitutions[] = {
    {kFormFontFamily, "Liberation Sans"},
    {"Arial", "Liberation Sans"},
};

}  // namespace

QFont FormFont() {
  QFont font(QString::fromLatin1(kFormFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kFormFontPixels);
  return font;
}

void InstallFormFonts() {
  for (const FontSubstitution& s : kSubstitutions)
    QFont::insertSubstitution(QString::fromLatin1(s.Face), QString::fromLatin1(s.Installed));
  QApplication::setFont(FormFont());
}

}  // namespace nb
