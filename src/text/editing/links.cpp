#include <cstdlib>
#include <memory>

#include "player/loading/load_request.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/objects/script_object.h"
#include "text/script_text_format.h"
#include "text/text_field.h"

namespace lirra {

std::optional<TextLink> TextField::LinkAtPoint(Point point) {
  point = ToLayoutSpace(point);
  if (!options.html || !layout_.Bounds().ContainsPoint(point)) return std::nullopt;
  TextLink link;
  if (const InlineImage* image = images_.FindAt(point)) {
    link = image->link;
  } else if (const TextChar* found = storage_.Find(CharIndexAt(point))) {
    const TextFormat& format = storage_.Formats()[found->format];
    link = {std::string(format.Url()), format.Target()};
  }
  return link.url.empty() ? std::nullopt : std::optional(link);
}

// -1 beyond the end of a line.
int TextField::CharIndexAt(Point point) {
  const LinePosition position = PositionAtPoint(point, false);
  return position.offset < storage_.Line(position.line).Count() ? storage_.LineOffsetToIndex(position) : -1;
}

// Dragging across the text of a link selects it instead.
void TextField::FollowLinkAt(Point point) {
  constexpr int32_t kClickSlop = 4;
  const std::optional<TextLink> link = LinkAtPoint(point);
  const Point moved = point - mouse_.pressedAt;
  const bool isClick = std::abs(moved.x) <= kClickSlop && std::abs(moved.y) <= kClickSlop;
  if (link && object_ && (isClick || InlineImageAtPoint(point, true))) OpenLink(*link);
}

void TextField::OpenLink(const TextLink& link) {
  auto request = std::make_unique<LoadRequest>();
  request->url = link.url;
  request->target = link.target.empty() ? "_self" : link.target;
  if (const Timeline* scope = object_->ScopeMovie(); scope && scope->scriptObject)
    request->clipRef = scope->scriptObject->GetClipRef();
  request->requester = Context();
  player_.QueueLoadRequest(std::move(request));
}

TextRange TextField::LinkRangeAt(Point point) {
  if (!layout_.Bounds().ContainsPoint(point) || images_.FindAt(point)) return {};
  const auto urlAt = [this](int index) {
    const TextChar* found = storage_.Find(index);
    return found ? storage_.Formats()[found->format].Url() : std::string_view();
  };
  const int index = CharIndexAt(point);
  const std::string_view url = urlAt(index);
  if (url.empty()) return {};
  TextRange range{index, index + 1};
  while (urlAt(range.begin - 1) == url) --range.begin;
  while (urlAt(range.end) == url) ++range.end;
  return range;
}

void TextField::ForgetStyledLink() {
  styledLink_ = {};
  storage_.savedChars.clear();
}

void TextField::ApplyLinkStyles(Point point) {
  if (!HasStyleSheet()) return;
  const TextRange range = LinkRangeAt(ToLayoutSpace(point));
  const LinkState state = range.IsEmpty()            ? LinkState::None
                          : player_.mouse.buttonDown ? LinkState::Active
                                                     : LinkState::Hover;
  if (styledLink_ == StyledLink{state, range}) return;
  const ScriptTextFormat* style =
      state == LinkState::None ? nullptr : StyleLookup(state == LinkState::Active ? "A:active" : "A:hover");

  if (!storage_.savedChars.empty()) {
    storage_.WriteFormats(styledLink_.range.begin, storage_.savedChars);
    RewrapFrom(storage_.IndexToLineOffset(styledLink_.range.begin).line - 1);
  }
  styledLink_ = {state, range};
  storage_.savedChars = storage_.CopyChars(range);
  if (style) style->ApplyToRange(*this, range);
  MarkChanged();
}

}  // namespace lirra
