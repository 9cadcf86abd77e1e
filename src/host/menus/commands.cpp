#include "host/menus/commands.h"

#include "debugger/debugger_client.h"
#include "host/desktop_player.h"
#include "host/dialogs/small_dialogs.h"
#include "host/window/main_window.h"
#include "player/movie/movie.h"
#include "player/printing/print_options.h"
#include "player/services/rich_clipboard.h"
#include "script/objects/clip_ref.h"
#include "script/objects/script_object.h"
#include "stream/settings/settings_manager.h"

namespace lirra::Commands {
namespace {

void AskAndOpenMovie(DesktopPlayer& player, MainWindow& window) {
  if (const auto location = Dialogs::AskForMovie(window)) player.OpenMovie(*location);
}

void ToggleDebugger(DebuggerClient& debugger) {
  if (debugger.IsActive()) {
    debugger.Detach();
  } else {
    debugger.Connect();
  }
}

void SendEditCommand(Player& player, SpecialKey key) { player.DispatchButtonKey(KeyEvent::Special(key)); }

}  // namespace

void Run(DesktopPlayer& player, MainWindow& window, Command command, Point pointer) {
  using enum Command;
  Movie& movie = *player.rootMovie;
  switch (command) {
    case None: return;
    case Open: return AskAndOpenMovie(player, window);
    case Close: return player.IsProjector() ? player.Quit() : player.CloseMovie();
    case Print: return player.Print(&movie, {.offerCurrentFrame = true});
    case ConvertToExecutable: return player.ChooseProjectorFile();
    case Exit: return player.Quit();
    case ActualSize: return player.ViewActualSize();
    case ShowAll: return player.ViewShowAll();
    case ZoomIn: return player.ZoomAtPoint(kZoomInFactor);
    case ZoomInAtPointer: return player.ZoomAtPoint(kZoomInFactor, pointer);
    case ZoomOut: return player.ZoomAtPoint(kZoomOutFactor);
    case FullScreen: return window.SetFullScreen(!window.isFullScreen());
    case LeaveFullScreen: return window.SetFullScreen(false);
    case QualityLow: return player.SetQuality(QualityLevel::Low);
    case QualityMedium: return player.SetQuality(QualityLevel::Medium);
    case QualityHigh: return player.SetQuality(QualityLevel::High);
    case ShowRedrawRegions: return player.SetShowRedrawRegions(!player.view.showRedrawRegions);
    case Play: return movie.flags.playing ? movie.Stop() : movie.Play(true);
    case Rewind: return player.GotoFrameAndRefresh(0);
    case StepForward: return player.GotoFrameAndRefresh(movie.currentFrame + 1);
    case StepBack: return player.GotoFrameAndRefresh(movie.currentFrame - 1);
    case Loop: movie.flags.loop = !movie.flags.loop; return;
    case Settings: return player.settingsManager->ShowPanel(SettingsManager::kLastPage);
    case Debugger: return ToggleDebugger(*player.debugger);
    case About: return Dialogs::ShowAbout(window);
    case Cut: return SendEditCommand(player, SpecialKey::Cut);
    case Copy: return SendEditCommand(player, SpecialKey::Copy);
    case Paste: return SendEditCommand(player, SpecialKey::Paste);
    case Delete: return SendEditCommand(player, SpecialKey::Clear);
    case SelectAll: return SendEditCommand(player, SpecialKey::SelectAll);
    case OpenLink: return player.QueueLinkRequest(true);
    case CopyLink: return RichClipboard::SetText(player, player.menuLink.url, player.CurrentContentVersion());
  }
}

void RunCustomItem(DesktopPlayer& player, size_t index) {
  // The movie plays on under its menu, and may have gone since.
  if (index >= player.customMenuItems.size() || player.waitingForScriptThread) return;
  const std::vector<CustomMenuItem> items = std::exchange(player.customMenuItems, {});
  const CustomMenuItem& chosen = items[index];
  if (!chosen.onSelect) return;
  ScriptObject* owner = chosen.owner ? chosen.owner->Resolve() : nullptr;
  player.InvokeFunction(*chosen.onSelect, nullptr,
                        {ScriptValue::FromObject(owner), ScriptValue::FromObject(chosen.item)});
  player.RunActions();
}

CommandState StateOf(DesktopPlayer& player, const MenuState& state, Command command) {
  using enum Command;
  switch (command) {
    case None: return {};
    case Open: return {!player.IsProjector()};
    case Close:
    case ConvertToExecutable: return {!player.IsProjector() && player.rootMovie->IsFullyLoaded()};
    case Print: return {state.print.enabled};
    case ActualSize: return state.actualSize;
    case ShowAll: return state.showAll;
    case ZoomIn:
    case ZoomInAtPointer: return {state.zoomIn.enabled};
    case ZoomOut: return {state.zoomOut.enabled};
    case QualityLow: return {true, state.lowQuality.marked};
    case QualityMedium: return {true, state.mediumQuality.marked};
    case QualityHigh: return {true, state.highQuality.marked};
    case ShowRedrawRegions: return state.showRedrawRegions;
    case Play: return state.play;
    case Rewind: return {state.rewind.enabled};
    case StepForward: return {state.stepForward.enabled};
    case StepBack: return {state.stepBack.enabled};
    case Loop: return state.loop;
    case Settings: return {player.settingsManager->CanShowPanel()};
    case Debugger: return state.debugger;
    case Cut: return {state.cut.enabled};
    case Copy: return {state.copy.enabled};
    case Paste: return {state.paste.enabled};
    case Delete: return {state.clear.enabled};
    case SelectAll: return {state.selectAll.enabled};
    case Exit:
    case FullScreen:
    case LeaveFullScreen:
    case About:
    case OpenLink:
    case CopyLink: break;
  }
  return {true};
}

}  // namespace lirra::Commands
