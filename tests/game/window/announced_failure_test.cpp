// A failure the player has been told of already (the settings store that saves nothing for the
// rest of the run) shows no box wherever it reaches the main window's commands; any other
// failure there shows its message once. Each case raises the failure in the part that command
// goes through: the program's resources, the settings file's reading, the engine's clock or its
// message pump.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/print/print_dialog.h"
#include "collection/print/print_dlg_ids.h"
#include "collection/print/print_options.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/state_wnd.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "platform/settings_store.h"
#include "resources/skin_contract.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/modal_dialogs.h"

namespace nb {
namespace {

// The failure the next use of a part raises, once; none while unset.
class PendingFailure {
 public:
  void Set(const RegistryError& e) { failure_ = e; }
  bool Raised() const { return raised_; }
  void RaiseIfSet() {
    if (!failure_) return;
    const RegistryError e = *failure_;
    failure_.reset();
    raised_ = true;
    throw e;
  }

 private:
  std::optional<RegistryError> failure_;
  bool raised_ = false;
};

// The program's own resources, failing at the next read of one resource when told to.
class FailingProgram : public ResourceModule {
 public:
  enum class Kind { String, RcData, Bitmap };
  std::optional<std::pair<Kind, uint32_t>> failAt;
  mutable PendingFailure failure;

  std::optional<std::string> LoadString(uint32_t id) const override {
    Check(Kind::String, id);
    return program_.LoadString(id);
  }
  std::optional<std::vector<uint8_t>> LoadRCData(uint32_t id) const override {
    Check(Kind::RcData, id);
    return program_.LoadRCData(id);
  }
  std::optional<std::vector<uint8_t>> LoadBitmapDib(uint32_t id) const override {
    Check(Kind::Bitmap, id);
    return program_.LoadBitmapDib(id);
  }

 private:
  void Check(Kind kind, uint32_t id) const {
    if (failAt == std::pair{kind, id}) failure.RaiseIfSet();
  }
  const ResourceModule& program_ = ProgramModule();
};

// The window system's clock and message pump, failing at their next use when told to.
class FailingPlatform : public QtEnginePlatform {
 public:
  PendingFailure atTick;
  PendingFailure atDispatch;
  uint32_t TickCount() override {
    atTick.RaiseIfSet();
    return QtEnginePlatform::TickCount();
  }
  bool DispatchOneMessage() override {
    atDispatch.RaiseIfSet();
    return QtEnginePlatform::DispatchOneMessage();
  }
};

// The bitmap the main window's creation loads first: the dialogs' background.
constexpr uint32_t kDialogTexture = 120;

// The settings file's next reading fails when told to.
PendingFailure& ReadFailure() {
  static PendingFailure failure;
  return failure;
}
void FailTheRead(size_t) {
  ReadFailure().RaiseIfSet();
}

struct Place {
  const char* name;
  // Raises the failure in the place's work, through Fixture's parts.
  std::function<void(class AnnouncedFailure& f)> run;
};

struct Case {
  const Place* place;
  bool announced;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.place->name << (c.announced ? ", told already" : ", not told yet");
}

class AnnouncedFailure : public ::testing::TestWithParam<Case> {
 public:
  AnnouncedFailure() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    settings.options.ShowStateWnd = false;
  }
  ~AnnouncedFailure() override {
    SettingsStore::SetFileReadHook(nullptr);
    ReadFailure() = PendingFailure();
    PrintOptions() = savedPrintOptions;
    if (form) form->SetOnTerminate([] {});
    form.reset();
    SetErrorBoxHook(nullptr);
  }

  static constexpr const char* kText = "Fehler beim Setzen der Daten für 'Probe'";
  RegistryError Failure() const { return RegistryError(kText, GetParam().announced); }

  MainFormContext Context() {
    const MainFormContext c = testing::TestFormContext(settings, platform);
    return MainFormContext{c.State,           c.Options,      c.Registry,   c.Platform,
                           program,           c.Beep,         c.ScreenSize, c.ProgramDir,
                           c.OwnPuzzleEditor, c.ChooseSample, c.Version,    c.NumPadKeys};
  }
  TSudokuMainForm& Form() {
    if (!form) {
      form = std::make_unique<TSudokuMainForm>(Context());
      form->SetOnTerminate([this] { ++terminated; });
    }
    return *form;
  }
  // The next reading of the settings file, by any part, raises the failure: another program
  // has just replaced the file.
  void FailTheNextRead() {
    SettingsStore other(settings.store.FilePath());
    other.WriteInteger(kSettingsKey, "Probe", 1);
    ReadFailure().Set(Failure());
    SettingsStore::SetFileReadHook(&FailTheRead);
  }

  testing::TempSettings settings;
  FailingPlatform platform;
  FailingProgram program;
  std::unique_ptr<TSudokuMainForm> form;
  std::vector<std::string> errors;
  int terminated = 0;
  bool raised = false;
  const TPrintOptions savedPrintOptions = PrintOptions();
};

const Place kWindowStart{"the main window's creation", [](AnnouncedFailure& f) {
                           f.program.failAt = {FailingProgram::Kind::Bitmap, kDialogTexture};
                           f.program.failure.Set(f.Failure());
                           f.Form();
                           f.raised = f.program.failure.Raised();
                         }};

const Place kSkinLibrary{"a skin's loading", [](AnnouncedFailure& f) {
                           TSudokuMainForm& form = f.Form();
                           f.program.failAt = {FailingProgram::Kind::String, skinres::kName};
                           f.program.failure.Set(f.Failure());
                           EXPECT_FALSE(form.Skin().LoadSkinLibrary(""));
                           f.raised = f.program.failure.Raised();
                           // The built-in skin has taken its place.
                           EXPECT_EQ(form.Skin().SkinName, "Standard-Skin");
                           EXPECT_EQ(f.terminated, 0);
                         }};

const Place kLastSkinName{"the last skin's name", [](AnnouncedFailure& f) {
                            TSudokuMainForm& form = f.Form();
                            f.FailTheNextRead();
                            form.LoadLastSkin();
                            f.raised = ReadFailure().Raised();
                            EXPECT_EQ(form.Skin().SkinName, "Standard-Skin");
                          }};

const Place kStatusWindowPlace{"the status window's remembered place", [](AnnouncedFailure& f) {
                                 f.settings.options.RememberWndPos = true;
                                 f.settings.options.DockingStateWnd = false;
                                 TSudokuMainForm& form = f.Form();
                                 f.FailTheNextRead();
                                 TStateWnd state(form.Status(), form.StateWndHost(),
                                                 f.settings.options, f.settings.registry);
                                 f.raised = ReadFailure().Raised();
                               }};

const Place kReturnToStart{"the return to the start", [](AnnouncedFailure& f) {
                             TSudokuMainForm& form = f.Form();
                             form.Commands().Action_SamplesExecute();
                             ASSERT_EQ(form.Controller().UndoList().Position(), 0);
                             f.platform.atTick.Set(f.Failure());
                             form.Commands().Action_ReturnExecute();
                             f.raised = f.platform.atTick.Raised();
                           }};

const Place kGamePrint{"the game print", [](AnnouncedFailure& f) {
                         TSudokuMainForm& form = f.Form();
                         form.Commands().Action_SamplesExecute();
                         const QString pdf = f.settings.Path() + "/spiel.pdf";
                         test::OnModal([](QWidget* w) {
                           auto* d = qobject_cast<TPrintDialog*>(w);
                           if (!d) return false;
                           // The solution is printed: the engine solves the board first.
                           for (int id : {print_id::kOnlySolution, print_id::kPrintToFile})
                             qobject_cast<QAbstractButton*>(d->DlgItem(id))->click();
                           qobject_cast<QAbstractButton*>(d->DlgItem(print_id::kOk))->click();
                           return true;
                         });
                         test::OnModal([pdf](QWidget* w) {
                           auto* d = qobject_cast<QFileDialog*>(w);
                           if (!d || d->objectName() != QLatin1String("PrintToFileDialog"))
                             return false;
                           test::EnterFileName(*d, pdf);
                           QMetaObject::invokeMethod(d, "accept");
                           return true;
                         });
                         f.platform.atDispatch.Set(f.Failure());
                         form.Files().Action_Files_PrintExecute();
                         f.raised = f.platform.atDispatch.Raised();
                       }};

TEST_P(AnnouncedFailure, ShowsNoBoxOnceToldAndItsMessageOtherwise) {
  GetParam().place->run(*this);
  ASSERT_TRUE(raised) << "the failure was never raised";
  if (GetParam().announced)
    EXPECT_EQ(errors, std::vector<std::string>{});
  else
    EXPECT_EQ(errors, std::vector<std::string>{kText});
}

INSTANTIATE_TEST_SUITE_P(EachPlace, AnnouncedFailure,
                         ::testing::Values(Case{&kWindowStart, true}, Case{&kWindowStart, false},
                                           Case{&kSkinLibrary, true}, Case{&kSkinLibrary, false},
                                           Case{&kLastSkinName, true}, Case{&kLastSkinName, false},
                                           Case{&kStatusWindowPlace, true},
                                           Case{&kStatusWindowPlace, false},
                                           Case{&kReturnToStart, true},
                                           Case{&kReturnToStart, false}, Case{&kGamePrint, true},
                                           Case{&kGamePrint, false}));

}  // namespace
}  // namespace nb
