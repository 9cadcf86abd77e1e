// The properties of Stage.
#include <string>
#include <string_view>
#include <utility>

#include "builtins/native_dispatch.h"
#include "foundation/text/c_str.h"
#include "player/player.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class StageMethod { GetScaleMode = 1, SetScaleMode, GetAlign, SetAlign, GetWidth, GetHeight = 7, GetShowMenu = 9, SetShowMenu };

// In the order of ScaleMode.
constexpr std::string_view kScaleModeNames[] = {"showAll", "noBorder", "exactFit", "noScale"};

constexpr std::pair<char, bool StageAlignment::*> kAlignmentLetters[] = {
    {'L', &StageAlignment::left}, {'T', &StageAlignment::top}, {'R', &StageAlignment::right}, {'B', &StageAlignment::bottom}};

void SetStageScaleMode(Player& player, std::string_view name) {
  ScaleMode mode = ScaleMode::ShowAll;
  for (size_t i = 0; i < std::size(kScaleModeNames); ++i) {
    if (CStr::EqualsNoCase(name, kScaleModeNames[i])) mode = static_cast<ScaleMode>(i);
  }
  if (std::exchange(player.view.scaleMode, mode) != mode) player.UpdateViewTransform();
}

std::string AlignmentText(const StageAlignment& alignment) {
  std::string text;
  for (const auto& [letter, edge] : kAlignmentLetters) {
    if (alignment.*edge) text += letter;
  }
  return text;
}

void SetStageAlignment(Player& player, std::string_view text) {
  const std::string letters = CStr::ToUpperAscii(text);
  StageAlignment alignment;
  for (const auto& [letter, edge] : kAlignmentLetters) alignment.*edge = letters.find(letter) != letters.npos;
  if (std::exchange(player.view.alignment, alignment) != alignment) player.UpdateViewTransform();
}

void SetStageShowMenu(Player& player, bool show) {
  if (std::exchange(player.view.showMenu, show) != show) player.HandleHostCommand("PXCommand:showmenu", show ? "true" : "false");
}

}  // namespace

void NativeStage(NativeCall& call) {
  const ViewState& view = call.player.view;
  switch (call.Method<StageMethod>()) {
    case StageMethod::GetScaleMode: return call.Return(kScaleModeNames[static_cast<size_t>(view.scaleMode)]);
    case StageMethod::GetAlign: return call.Return(AlignmentText(view.alignment));
    case StageMethod::GetWidth: return call.Return(view.stageWidth);
    case StageMethod::GetHeight: return call.Return(view.stageHeight);
    case StageMethod::GetShowMenu: return call.Return(view.showMenu);
    case StageMethod::SetScaleMode: if (call.Has(0)) SetStageScaleMode(call.player, call.Text(0)); return;
    case StageMethod::SetAlign: if (call.Has(0)) SetStageAlignment(call.player, call.Text(0)); return;
    case StageMethod::SetShowMenu: if (call.Has(0)) SetStageShowMenu(call.player, call.Bool(0)); return;
  }
}

}  // namespace lirra
