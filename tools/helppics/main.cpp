// Renders the help dialog's pictures from the main window with the built-in skin: the method
// examples from a real board before and after each method, the window's parts, the nine menu
// buttons and the about picture. Writes OUTPUT_DIR/<number>.bmp.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include "engine/game_state.h"
#include "foundation/file_version.h"
#include "foundation/nb_registry.h"
#include "foundation/option_settings.h"
#include "foundation/program_module.h"
#include "foundation/texts.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/sudoku_main_form.h"
#include "platform/settings_store.h"
#include "tools/helppics/about_picture.h"

namespace nb {
namespace {

constexpr int kAlgoSide = 295;
// Every row, column and block once; without kScopeAllUnits only the selected field's units.
constexpr TechniqueScope kWholeBoard = kScopeEveryUnitOnce;

QRect Union(const SkinLayout& l, int first, int count) {
  QRect r;
  for (int i = first; i < first + count; ++i) r |= ToQRect(l.ElementRects[static_cast<size_t>(i)]);
  return r;
}

// The board is nearly square; its pictures are exactly Side x Side.
QImage BoardPicture(const QImage& window, const QRect& board) {
  return window.copy(board).scaled(kAlgoSide, kAlgoSide, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
}

QImage Fit(const QImage& image, int w, int h) {
  return image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool Save(const QString& dir, int number, const QImage& image) {
  const QString path = QDir(dir).filePath(QStringLiteral("%1.bmp").arg(number));
  if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

int Run(const QString& out) {
  QTemporaryDir temp;
  GameState g;
  OptionSettings options;
  SettingsStore store((temp.path() + "/registry.reg").toStdString());
  NbRegistry registry(store);
  QtEnginePlatform platform;
  // The options of a first start, so the board looks as the player first sees it.
  LoadOptionSettings(registry, options);
  options.ShowStateWnd = false;
  // The version the program shows, as its start-up reads it.
  const std::string version = GetVersionInfoString(2);
  TSudokuMainForm form(MainFormContext{g,
                                       options,
                                       registry,
                                       platform,
                                       ProgramModule(),
                                       [] {},
                                       [] { return QSize(1280, 1024); },
                                       temp.path(),
                                       {},
                                       {},
                                       version,
                                       {}});
  g.StepDelayMs = 0;
  form.show();
  QCoreApplication::processEvents();
  const SkinLayout& layout = form.Skin().Layout;
  auto shot = [&] {
    QCoreApplication::processEvents();
    return form.Skin().MainImage.copy();
  };
  const QRect board = Union(layout, element::kField, kCellCount);
  bool ok = true;

  // The method examples: a built-in puzzle, filled with candidates, before and after.
  PlayCommands& cmd = form.Commands();
  const std::function<void()> methods[6] = {
      [&] { cmd.Action_Help_Set1To9Execute(0); },
      [&] { cmd.PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocksClick(); },
      [&] { cmd.PopupMenu_Help_AutoCleanClick(kWholeBoard); },
      [&] { cmd.PopupMenu_Help_SeekUniqueValuesClick(kWholeBoard); },
      [&] { cmd.PopupMenu_Help_SeekUnmistakableValuesIn3x3GroupClick(kWholeBoard); },
      [&] { cmd.PopupMenu_Help_SameNumSetInDiffFieldsClick(kWholeBoard); },
  };
  for (int n = 0; n < 6; ++n) {
    form.Controller().LoadPuzzleString(LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, n)));
    if (n > 0) {
      cmd.Action_Help_Set1To9Execute(0);
      for (int k = 1; k < n; ++k) methods[k]();
    }
    ok &= Save(out, 150 + 2 * n, BoardPicture(shot(), board));
    methods[n]();
    ok &= Save(out, 151 + 2 * n, BoardPicture(shot(), board));
  }

  // The window's parts, with a game in progress.
  form.Controller().LoadPuzzleString(LoadStr(TextId::FirstBuiltInPuzzle));
  const QImage window = shot();
  const QRect lcd = [&] {
    QRect r;
    for (const TRect& p : layout.LcdLayout.Positions) r |= ToQRect(p);
    return r;
  }();
  const QRect parts[8] = {
      Union(layout, element::kClose, 3),
      Union(layout, element::kRemoveDigit, 9),
      Union(layout, element::kAddDigit, 9),
      Union(layout, element::kSetDigit, 9),
      ToQRect(layout.IndicatorArea),
      lcd,
      Union(layout, element::kMenuButton, kMenuButtonCount),
      Union(layout, element::kSavePoint, kSavePointCount),
  };
  for (int i = 0; i < 8; ++i)
    ok &= Save(out, 170 + i, Fit(window.copy(parts[i].adjusted(-2, -2, 2, 2)), 200, 50));
  for (int i = 0; i < kMenuButtonCount; ++i)
    ok &= Save(out, 180 + i, Fit(window.copy(Union(layout, element::kMenuButton + i, 1)), 70, 80));

  // The about picture: the window on the dialog texture with the program's name and version.
  const QImage about = AboutPicture(window, form.ImageBkgnd(), QString::fromStdString(version));
  ok &= Save(out, 199, about);
  form.hide();
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace nb

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: numbra-helppics OUTPUT_DIR\n");
    return 2;
  }
  return nb::Run(QString::fromLocal8Bit(argv[1]));
}
