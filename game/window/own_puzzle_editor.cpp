#include "game/window/own_puzzle_editor.h"

#include <QApplication>

#include "collection/editor/user_def_dlg.h"
#include "game/window/skin_resources.h"
#include "resources/dialog_pictures.h"

namespace nb {
namespace {

class EditorForSamples : public OwnPuzzleEditor {
 public:
  EditorForSamples(QWidget* owner, SamplesListAccess& list, bool edit, const UserDefDlgEnv& env)
      : dlg_(owner, ListOf(list), edit, env) {}

  bool Execute() override { return dlg_.exec() == 1; }
  std::string Board() const override { return dlg_.Board(); }
  bool EditMode() const override { return dlg_.EditMode(); }
  int32_t EditIndex() const override { return dlg_.EditIndex(); }

 private:
  static UserDefList ListOf(SamplesListAccess& list) {
    UserDefList l;
    l.Samples = &list.Entries().Entries();
    l.Index = &list.Entries();
    l.CurrentItem = list.ItemIndex();
    // The editor only moves the current item (-1: none); the player's selection stays, so a
    // later delete or print takes only the entries the player chose.
    l.SetCurrentItem = [&list](int32_t item) { list.SelectSample(item, false); };
    return l;
  }

  TUserDefDlg dlg_;
};

}  // namespace

OwnPuzzleEditorFactory MakeUserDefEditorFactory(const bool& globalShowHint,
                                                const QPixmap& bkgndImage, Engine& engine,
                                                NbRegistry& registry,
                                                const ResourceModule& program) {
  return
      [&globalShowHint, &bkgndImage, &engine, &registry, &program](
          QWidget* owner, SamplesListAccess& list, bool edit) -> std::unique_ptr<OwnPuzzleEditor> {
        std::array<QImage, 4> leds;
        for (uint32_t i = 0; i < 4; ++i) leds[i] = LoadImageBitmap(program, kBitmapFirstLed + i);
        const UserDefDlgEnv env{globalShowHint,
                                bkgndImage,
                                engine,
                                registry,
                                std::move(leds),
                                [] { QApplication::beep(); },
                                {}};
        return std::make_unique<EditorForSamples>(owner, list, edit, env);
      };
}

}  // namespace nb
