#include "player/input/context_menu.h"

#include <initializer_list>

#include "debugger/debugger_client.h"
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/objects/script_object.h"
#include "stream/settings/settings_manager.h"
#include "text/text_field.h"

namespace lirra {
namespace {

constexpr ContextMenuTable kWholeMenu = {{{
    {"--edit on--", false}, {"Zoom In"}, {"Zoom Out"}, {"100%"}, {"Show All"}, {"--sep0--"}, {"High"}, {"Med"}, {"Low"}, {"--sep1--"},
    {"Play"}, {"Loop"}, {"--sep2--"}, {"Rewind"}, {"Forward"}, {"Back"}, {"Movie Not Loaded..."}, {"--sep3--"}, {"Settings..."},
    {"--sep3a--"}, {"Print"}, {"--sep4--"}, {"Show Redraw Regions"}, {"Debugger"}, {"--sep5--"}, {"About Corvantine Lirra Player 8..."},
}}};

bool IsReadyToPlay(const Movie& movie) { return movie.loadError == ParseStatus::Ok && movie.HeaderParsed(); }

// A movie forbids printing with a frame label.
bool MayBePrinted(Movie& movie) { return IsReadyToPlay(movie) && movie.FindFrameLabel("!#p") < 0; }

MenuKind KindOfMovieMenu(const Player& player) {
  if (!IsReadyToPlay(*player.rootMovie)) return MenuKind::NotLoaded;
  if (!player.view.showMenu) return MenuKind::Minimal;
  return player.rootMovie->frameCount > 1 ? MenuKind::Full : MenuKind::SingleFrame;
}

void FitMovieMenu(Player& player, ContextMenuTable& table, MenuKind kind) {
  using enum MenuEntry;
  const auto showIf = [&table](bool shown, std::initializer_list<MenuEntry> entries) {
    for (const MenuEntry entry : entries) table[entry].shown = shown;
  };
  showIf(kind == MenuKind::NotLoaded, {MovieNotLoaded});
  showIf(kind >= MenuKind::Minimal, {Settings, BeforePrint});
  showIf(kind >= MenuKind::SingleFrame, {ZoomIn, ZoomOut, ActualSize, ShowAll, AfterZoom, QualityHigh, QualityMedium, QualityLow,
                                         BeforeSettings, Print, AfterPrint});
  showIf(kind == MenuKind::Full, {AfterQuality, Play, Loop, AfterLoop, Rewind, Forward, Back});
  table[MovieNotLoaded].enabled = false;
  table[Print].enabled = MayBePrinted(*player.rootMovie);
  table[Settings].enabled = player.settingsManager->CanShowPanel();
}

MenuLink MenuLinkAt(Display& display, Point point) {
  DisplayObject* object = display.ObjectUnderPoint(point, false);
  TextField* field = object ? object->EditText() : nullptr;
  const std::optional<TextLink> link = field ? field->LinkAtPoint(object->SubtractCacheOffsets(point)) : std::nullopt;
  if (!link) return {};
  MenuLink result{link->url, link->target, {}};
  if (const Timeline* timeline = object->timeline) {
    if (timeline->scriptObject) result.context = timeline->scriptObject->EffectiveDomain();
    if (Timeline* clip = object->ScopeMovie()) result.clip = clip->Ref();
  }
  return result;
}

DisplayObject* MenuTargetAt(Player& player, Point point) {
  if (player.CurrentContentVersion() < 8) return player.display->ObjectUnderPoint(point, true);
  player.OnMouseMove(point, true);
  return player.display->HitTestPoint(point);
}

// Lets the "menu" of the nearest clip that has one choose among the player's items and add its own.
struct ScriptMenuSearch {
  void ApplyFrom(DisplayObject* target) const {
    if (target && !target->timeline) return;
    for (const DisplayObject* link = target; link; link = link->Parent()) {
      if (link->timeline && ApplyMenuOf(link->timeline->scriptObject)) return;
    }
    if (!target || player.CurrentContentVersion() >= 8) ApplyMenuOf(player.rootMovie->scriptObject);
  }

  // True when it has the member, even one that is no menu.
  bool ApplyMenuOf(ScriptObject* owner) const {
    if (!owner) return false;
    const SecurityScope scope = SecurityScope::FromObject(player, owner);
    const MemberLookup member = player.GetMemberByName(*owner, "menu");
    if (ScriptObject* menu = player.ValueToObject(member.value)) {
      player.customMenuItems = player.ContextMenuObject(*owner, *menu, table, table[MenuEntry::TextMenu].shown, kind, stripCaptions);
    }
    return member.found;
  }

  Player& player;
  ContextMenuTable& table;
  MenuKind kind;
  bool stripCaptions;
};

}  // namespace

ContextMenuTable Player::BuildContextMenu(Point point, bool fromKeyboard, bool stripCaptions) {
  ContextMenuTable table = kWholeMenu;
  customMenuItems.clear();
  const bool textMenu = fromKeyboard ? static_cast<bool>(focus.textFocus) : display->pointerOverText != PointerOverText::No;
  const MenuKind kind = textMenu ? MenuKind::Full : KindOfMovieMenu(*this);
  table[MenuEntry::TextMenu].shown = textMenu;
  if (!textMenu) FitMovieMenu(*this, table, kind);
  if (waitingForScriptThread) return table;

  if (textMenu && display->pointerOverText == PointerOverText::Link) {
    menuLink = MenuLinkAt(*display, point);
  } else if (kind >= MenuKind::SingleFrame && CurrentContentVersion() >= 7) {
    const ScriptMenuSearch search{*this, table, kind, stripCaptions};
    search.ApplyFrom(fromKeyboard ? focus.textFocus.Get() : MenuTargetAt(*this, point));
  }
  return table;
}

MenuState Player::ComputeMenuState() {
  Movie& movie = *rootMovie;
  const bool ready = IsReadyToPlay(movie);
  const bool steerable = ready && !waitingForScriptThread;
  const bool zoomed = !view.zoomRect.IsEmpty();
  const bool unscaled = view.scaleMode == ScaleMode::NoScale;
  const bool animated = movie.frameCount > 1;
  const EditMenuFlags edit = FocusedField() && !waitingForScriptThread ? FocusedField()->EditMenuState() : EditMenuFlags();
  return {
      .showAll = {ready, ready && !zoomed && !unscaled},
      .zoomIn = {ready},
      .zoomOut = {ready && zoomed},
      .actualSize = {ready, unscaled},
      .highQuality = {true, view.quality == QualityLevel::High},
      .mediumQuality = {true, view.quality == QualityLevel::Medium},
      .lowQuality = {true, view.quality == QualityLevel::Low},
      .play = {steerable && animated, movie.flags.playing},
      .rewind = {steerable && movie.currentFrame > 0},
      .stepForward = {steerable && !movie.flags.endSeen},
      .stepBack = {steerable && movie.currentFrame > 0},
      .loop = {ready && animated, ready && movie.flags.loop},
      .cut = {edit.cut},
      .copy = {edit.copy},
      .paste = {edit.paste},
      .clear = {edit.clear},
      .selectAll = {edit.selectAll},
      .showRedrawRegions = {ready, view.showRedrawRegions},
      .debugger = {ready && debugger->HasPassword()},
      .print = {MayBePrinted(movie)},
  };
}

}  // namespace lirra
