#include "host/menus/menu_layout.h"

#include <algorithm>

#include "host/qt_types.h"

namespace lirra::MenuLayout {
namespace {

using enum Command;

template <size_t Count>
constexpr MenuLines LinesOf(const MenuLine (&lines)[Count]) {
  return {lines, Count};
}

constexpr MenuLine kSeparator{};

constexpr MenuLine kFileMenu[] = {
    {"&Open...\tCtrl+O", Open, "Ctrl+O"},
    {"&Close\tCtrl+W", Close, "Ctrl+W"},
    kSeparator,
    {"Print...", Print},
    kSeparator,
    {"Convert to Executable...", ConvertToExecutable},
    kSeparator,
    {"E&xit\tCtrl+Q", Exit, "Ctrl+Q"},
};

constexpr MenuLine kBarQualityMenu[] = {
    {"Low", QualityLow},
    {"Medium", QualityMedium},
    {"&High Quality\tCtrl+H", QualityHigh, "Ctrl+H"},
};

constexpr MenuLine kViewMenu[] = {
    {"100%", ActualSize},
    {"Show &All", ShowAll},
    kSeparator,
    {"Zoom &In", ZoomIn},
    {"Zoom &Out", ZoomOut},
    kSeparator,
    {"Full &Screen\tCtrl+F", FullScreen, "Ctrl+F"},
    kSeparator,
    {.text = "Quality", .submenu = LinesOf(kBarQualityMenu)},
    kSeparator,
    {"S&how Redraw Regions\tCtrl+E", ShowRedrawRegions, "Ctrl+E"},
};

constexpr MenuLine kControlMenu[] = {
    {"&Play\tCtrl+Enter", Play, "Ctrl+Return; Ctrl+Enter"},
    {"&Rewind\tCtrl+R", Rewind, "Ctrl+R"},
    kSeparator,
    {"Step &Forward\tCtrl+->", StepForward, "Ctrl+Right"},
    {"Step &Back\tCtrl+<-", StepBack, "Ctrl+Left"},
    kSeparator,
    {"&Loop", Loop},
};

constexpr MenuLine kHelpMenu[] = {{"About Lirra Player Wanderly...", About}};

constexpr MenuLine kMenuBar[] = {
    {.text = "&File", .submenu = LinesOf(kFileMenu)},
    {.text = "&View", .submenu = LinesOf(kViewMenu)},
    {.text = "&Control", .submenu = LinesOf(kControlMenu)},
    {.text = "&Help", .submenu = LinesOf(kHelpMenu)},
};

constexpr MenuLine kStageQualityMenu[] = {
    {"&Low", QualityLow}, {"&Medium", QualityMedium}, {"&High", QualityHigh}};

constexpr MenuLine kStageMenu[] = {
    {"Zoom &In", ZoomInAtPointer, {}, MenuEntry::ZoomIn},
    {"Zoom &Out", ZoomOut, {}, MenuEntry::ZoomOut},
    {"&100%", ActualSize, {}, MenuEntry::ActualSize},
    {"Sho&w All", ShowAll, {}, MenuEntry::ShowAll},
    {.entry = MenuEntry::AfterZoom},
    {"&Quality", None, {}, MenuEntry::QualityHigh, LinesOf(kStageQualityMenu)},
    {.entry = MenuEntry::AfterQuality},
    {"&Play", Play, {}, MenuEntry::Play},
    {"&Loop", Loop, {}, MenuEntry::Loop},
    {.entry = MenuEntry::AfterLoop},
    {"&Rewind", Rewind, {}, MenuEntry::Rewind},
    {"&Forward", StepForward, {}, MenuEntry::Forward},
    {"&Back", StepBack, {}, MenuEntry::Back},
    {"Movie not loaded...", None, {}, MenuEntry::MovieNotLoaded},
    {.entry = MenuEntry::BeforeSettings},
    {"&Settings...", Settings, {}, MenuEntry::Settings},
    {.entry = MenuEntry::BeforePrint},
    {"Pr&int...", Print, {}, MenuEntry::Print},
    {.entry = MenuEntry::AfterPrint},
    {"S&how Redraw Regions", ShowRedrawRegions, {}, MenuEntry::ShowRedrawRegions},
    {"D&ebugger", Debugger, {}, MenuEntry::Debugger},
    {.entry = MenuEntry::BeforeAbout},
    {"&About Corvantine Lirra Player 8...", About, {}, MenuEntry::About},
};

constexpr MenuLine kEditMenu[] = {
    {"Cu&t", Cut},       {"&Copy", Copy}, {"&Paste", Paste},
    {"&Delete", Delete}, kSeparator,      {"Select &All", SelectAll},
};

constexpr MenuLine kLinkMenu[] = {{"&Open", OpenLink}, {"&Copy link", CopyLink}};

}  // namespace

MenuLines Bar() { return LinesOf(kMenuBar); }
MenuLines Stage() { return LinesOf(kStageMenu); }
MenuLines Edit() { return LinesOf(kEditMenu); }
MenuLines Link() { return LinesOf(kLinkMenu); }

bool HasCaption(MenuLines menu, std::u16string_view caption) {
  const QStringView wanted(caption.data(), std::ssize(caption));
  return std::any_of(menu.begin(), menu.end(), [&](const MenuLine& line) {
    return ToQt(line.text).remove('&').compare(wanted, Qt::CaseInsensitive) == 0;
  });
}

}  // namespace lirra::MenuLayout
