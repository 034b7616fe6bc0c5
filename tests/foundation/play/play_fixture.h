// Recording fakes of the skin's canvas, the window, the status window and the clock, and a
// fixture that builds a controller over them the way the main window's creation does.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/board.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "foundation/option_settings.h"
#include "foundation/play/play_controller.h"
#include "platform/settings_store.h"
#include "tests/support/fake_platform.h"
#include "tests/support/text_id_print.h"

namespace nb::testing {

// An easy puzzle that the logic solver finishes, and its solution.
inline constexpr const char* kEasyPuzzle =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
inline constexpr const char* kEasySolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
// Another one, with other digits at the places where the first one is open.
inline constexpr const char* kOtherPuzzle =
    "003020600900305001001806400008102900700000008006708200002609500800203009005010300";
inline constexpr const char* kOtherSolution =
    "483921657967345821251876493548132976729564138136798245372689514814253769695417382";

// The engine's clock and message pump.
using FakePlatform = test::FakePlatform;

// The skin: what the play logic drew.
class FakeCanvas : public PlayCanvas {
 public:
  std::vector<std::pair<int32_t, bool>> paints;
  std::array<char, 12> lcd{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int lcdDraws = 0;
  int indicatorDraws = 0;

  void PaintElement(int32_t index, bool extended) override { paints.emplace_back(index, extended); }
  void DrawLcdChar(int32_t pos, char ch) override {
    ++lcdDraws;
    lcd.at(static_cast<size_t>(pos)) = ch;
  }
  void DrawCompletionIndicators(const CompleteUnits&) override { ++indicatorDraws; }

  std::string Lcd() const { return std::string(lcd.begin(), lcd.end()); }
  // The last state element Index was painted in; -1 when it was never painted.
  int LastPaint(int32_t index) const {
    for (auto it = paints.rbegin(); it != paints.rend(); ++it)
      if (it->first == index) return it->second ? 1 : 0;
    return -1;
  }
};

class FakeStatus : public PlayStatus {
 public:
  std::vector<TextId> lastActions;
  std::vector<TextId> errors;  // each one also beeps
  std::string gameNumber = "<none>";
  bool started = false;
  bool running = false;
  int inputIcon = -1;
  int smileyIcon = -1;

  std::optional<TextId> LastError() const {
    return errors.empty() ? std::nullopt : std::optional(errors.back());
  }
  std::optional<TextId> LastAction() const {
    return lastActions.empty() ? std::nullopt : std::optional(lastActions.back());
  }

  void StateShowLastActionId(TextId id) override { lastActions.push_back(id); }
  void StateShowErrorId(TextId id) override { errors.push_back(id); }
  void StateShowGameNumber(const std::string& name) override { gameNumber = name; }
  void StateAnimateStarted(bool on) override { started = on; }
  void StateAnimateRunning(bool on) override { running = on; }
  void StateSetInputModeIcon(uint8_t frame) override { inputIcon = frame; }
  void StateSetSmileyIcon(uint8_t frame) override { smileyIcon = frame; }
};

// The main window: the enabling of its commands, its message dialogs with the answers the test
// gives, and its display timer.
class FakeWindow : public PlayWindow {
 public:
  int actionCalls = 0;
  std::map<PlayAction, bool> enabled;
  std::deque<int> answers;
  std::vector<TextId> asked;
  std::vector<std::pair<DlgKind, unsigned>> styles;
  bool timerEnabled = false;
  int timerSwitches = 0;

  void SetActionEnabled(PlayAction action, bool on) override {
    ++actionCalls;
    enabled[action] = on;
  }
  int MessageDlgId(TextId id, DlgKind kind, unsigned buttons) override {
    asked.push_back(id);
    styles.emplace_back(kind, buttons);
    EXPECT_FALSE(answers.empty()) << "unexpected question " << TextNumber(id);
    if (answers.empty()) return 0;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  void SetBlinkTimerEnabled(bool on) override {
    timerEnabled = on;
    ++timerSwitches;
  }

  bool Enabled(PlayAction a) const {
    auto it = enabled.find(a);
    return it != enabled.end() && it->second;
  }
};

class PlayFixture : public ::testing::Test {
 protected:
  PlayFixture() {
    dir_ = std::filesystem::temp_directory_path() /
           ("numbra-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
    store = std::make_unique<SettingsStore>((dir_ / "registry.reg").string());
    registry = std::make_unique<NbRegistry>(*store);
    engine = std::make_unique<Engine>(g, platform, nullptr);
    MakeController();
  }
  ~PlayFixture() override {
    c.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The main window's creation as far as play goes: empty board, no selection, a reset game,
  // ready, the save points read.
  void MakeController() {
    c.reset();
    c = std::make_unique<PlayController>(g, *engine, platform, *registry, options, canvas, window,
                                         status);
    c->Board().OnEndOfGame = [this] { ++endOfGame; };
    g.Board.Given.Clear();
    g.SelIndex = -2;
    c->ResetGame();
    c->SetStateBit(StateBit::Ready, true);
    c->SavePoints().LoadSavePoints();
  }

  // From now on every write of the store fails (its lock file cannot be opened); reads work.
  void BreakStore() {
    const std::filesystem::path lock = dir_ / "registry.reg.lock";
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
  }
  void RepairStore() { std::filesystem::remove(dir_ / "registry.reg.lock"); }

  // Loads a puzzle and sets field Index to the solution digit there.
  void Load(const char* puzzle = kEasyPuzzle) { c->LoadPuzzleString(puzzle); }
  void Play(int index, const char* solution = kEasySolution) {
    c->SelectCell(index);
    c->Edits().SetDigitInSelectedCell(solution[index] - '0');
  }
  // The first open field at or after From.
  static int OpenField(const char* puzzle = kEasyPuzzle, int from = 0) {
    for (int i = from; i < 81; ++i)
      if (puzzle[i] == '0') return i;
    return -1;
  }
  void SolveAllButLast(const char* puzzle = kEasyPuzzle, const char* solution = kEasySolution) {
    int last = -1;
    for (int i = 0; i < 81; ++i)
      if (puzzle[i] == '0') last = i;
    for (int i = 0; i < last; ++i)
      if (puzzle[i] == '0') Play(i, solution);
  }
  static int LastOpenField(const char* puzzle = kEasyPuzzle) {
    int last = -1;
    for (int i = 0; i < 81; ++i)
      if (puzzle[i] == '0') last = i;
    return last;
  }

  GameState g;
  FakePlatform platform;
  // The options the main window holds; the play logic reads them at each use.
  OptionSettings options;
  FakeCanvas canvas;
  FakeWindow window;
  FakeStatus status;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<NbRegistry> registry;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<PlayController> c;
  int endOfGame = 0;

 private:
  std::filesystem::path dir_;
  static inline int counter_ = 0;
};

}  // namespace nb::testing
