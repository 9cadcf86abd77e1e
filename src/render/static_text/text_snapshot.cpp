#include "render/static_text/text_snapshot.h"

#include <algorithm>
#include <memory>

#include "foundation/text/utf16.h"
#include "player/display/display.h"
#include "player/movie/character_record.h"
#include "player/player.h"
#include "render/text_selection.h"

namespace lirra {
namespace {

constexpr size_t kMaxSnapshotNesting = 32;

// One that was made for another number of glyphs leaves only its color.
TextSelection& EnsureTextSelection(DisplayObject& text, size_t glyphCount) {
  const TextSelection* present = text.Ext().textSelection.get();
  if (!present || present->GlyphCount() != glyphCount) {
    text.SetTextSelection(std::make_unique<TextSelection>(present ? present->color : TextSelection::kDefaultColor, glyphCount));
  }
  return *text.Ext().textSelection;
}

// Nothing for a glyph that is too far away to be measured.
std::optional<int64_t> SquaredDistanceToCenter(const StaticGlyph& glyph, Point point) {
  constexpr int kCenter = 8;
  constexpr int32_t kReach = 0x7FFF;
  const Point offset = glyph.matrix.TransformPoint(glyph.box->AnchorPoint(kCenter)) - point;
  if (SaturatingAbs(offset.x) >= kReach || SaturatingAbs(offset.y) >= kReach) return std::nullopt;
  return int64_t{offset.x} * offset.x + int64_t{offset.y} * offset.y;
}

}  // namespace

TextSnapshot* TextSnapshot::Create(DisplayObject& sprite) {
  auto* snapshot = sprite.GetPlayer().gc.New<TextSnapshot>(sprite.GetPlayer());
  if (snapshot->Build(sprite)) return snapshot;
  snapshot->path_.clear();
  return nullptr;
}

TextSnapshot::~TextSnapshot() {
  if (!player_.shuttingDown) ClearSelections();
}

bool TextSnapshot::Build(DisplayObject& sprite) {
  for (const DisplayObject* link = &sprite; link->Parent(); link = link->Parent()) path_.insert(path_.begin(), link->depth);
  if (path_.size() > kMaxSnapshotNesting || !FindSprite()) return false;
  for (const DisplayObject* child = sprite.FirstChild(); child; child = child->NextSibling()) {
    if (!child->Is(CharacterType::Text)) continue;
    const std::optional<GlyphText> text = StaticText::GetGlyphText(*child);
    if (!text || text_.size() + text->characters.size() > StaticText::kMaxLength) return false;
    text_ += text->characters;
    runs_.push_back({static_cast<int32_t>(text->characters.size()), child->depth, child->Ext().tabIndex});
  }
  std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.tabIndex < b.tabIndex; });
  ClearSelections();
  return true;
}

DisplayObject* TextSnapshot::FindSprite() const {
  DisplayObject* object = player_.display->root;
  for (const int depth : path_) object = object ? object->ChildAtDepth(depth) : nullptr;
  return object && (object->IsSprite() || object->Is(CharacterType::LevelRoot)) ? object : nullptr;
}

std::vector<TextSnapshot::Portion> TextSnapshot::Portions(int32_t first, int32_t last) const {
  DisplayObject* sprite = FindSprite();
  if (!sprite || text_.empty()) return {};
  last = std::clamp(std::max(first, last), 0, GetCount() - 1);
  first = std::clamp(first, 0, GetCount() - 1);
  std::vector<Portion> portions;
  int32_t start = 0;
  for (const Run& run : runs_) {
    const int32_t from = std::max(first - start, 0);
    const int32_t to = std::min(last - start, run.length - 1);
    DisplayObject* object = from <= to ? sprite->ChildAtDepth(run.depth) : nullptr;
    if (object && object->Is(CharacterType::Text)) portions.push_back({*object, start, run.length, from, to});
    start += run.length;
  }
  return portions;
}

std::u16string TextSnapshot::GetText(int32_t first, int32_t last, bool lineEndings) const {
  if (!lineEndings) {
    if (!FindSprite() || text_.empty()) return {};
    const int32_t start = std::clamp(first, 0, GetCount() - 1);
    return text_.substr(start, std::clamp(last, start, GetCount() - 1) - start + 1);
  }
  std::u16string result;
  for (const Portion& portion : Portions(first, last)) {
    const std::optional<GlyphText> text = StaticText::GetGlyphText(portion.object);
    if (text) result += (result.empty() ? u"" : u"\n") + text->WithLineEndings(portion.first, portion.last);
  }
  return result;
}

int32_t TextSnapshot::FindText(int32_t start, std::u16string_view wanted, bool caseSensitive) const {
  if (wanted.empty() || start < 0) return -1;
  const auto folded = [caseSensitive](std::u16string text) {
    if (!caseSensitive) Utf16::ToLowerInPlace(text);
    return text;
  };
  const size_t position = folded(text_).find(folded(std::u16string(wanted)), start);
  return position == std::u16string::npos ? -1 : static_cast<int32_t>(position);
}

std::vector<StaticGlyph> TextSnapshot::GetGlyphs(int32_t first, int32_t last) const {
  std::vector<StaticGlyph> result;
  for (const Portion& portion : Portions(first, last)) {
    const std::vector<StaticGlyph> glyphs = StaticText::Glyphs(portion.object, portion.last + 1);
    result.insert(result.end(), glyphs.begin() + std::min<size_t>(portion.first, glyphs.size()), glyphs.end());
  }
  return result;
}

int32_t TextSnapshot::HitTestTextNearPos(Point point, int32_t distance) const {
  int32_t nearest = -1;
  int64_t bound = distance == 0 ? 0 : int64_t{distance} * distance + 1;
  for (const Portion& run : WholeRuns()) {
    int32_t index = run.runStart - 1;
    for (const StaticGlyph& glyph : StaticText::Glyphs(run.object, run.runLength)) {
      ++index;
      if (!glyph.box) continue;
      if (glyph.box->ContainsPoint(Matrix::Invert(glyph.matrix, player_.MatrixVersion()).TransformPoint(point))) return index;
      if (const std::optional<int64_t> squared = SquaredDistanceToCenter(glyph, point); squared && *squared < bound) {
        bound = *squared;
        nearest = index;
      }
    }
  }
  return nearest;
}

bool TextSnapshot::GetSelected(int32_t first, int32_t last) const {
  const std::vector<Portion> portions = Portions(first, last);
  return std::any_of(portions.begin(), portions.end(), [](const Portion& portion) {
    const TextSelection* selection = portion.object.Ext().textSelection.get();
    return selection && selection->AnySelected(portion.first, portion.last);
  });
}

std::u16string TextSnapshot::GetSelectedText(bool lineEndings) const {
  std::u16string result;
  for (const Portion& run : WholeRuns()) {
    const TextSelection* selection = run.object.Ext().textSelection.get();
    if (!selection || !selection->AnySelected()) continue;
    const GlyphText text = lineEndings ? StaticText::GetGlyphText(run.object).value_or(GlyphText()) : GlyphText();
    if (lineEndings && !result.empty()) result += u'\n';
    for (int32_t i = 0; i < run.runLength; ++i) {
      if (selection->IsSelected(i)) result += lineEndings ? text.WithLineEndings(i, i) : text_.substr(run.runStart + i, 1);
    }
  }
  return result;
}

void TextSnapshot::SetSelected(int32_t first, int32_t last, bool selected) {
  for (const Portion& portion : Portions(first, last)) {
    if (EnsureTextSelection(portion.object, portion.runLength).Select(portion.first, portion.last, selected)) portion.object.Invalidate();
  }
}

void TextSnapshot::SetSelectColor(Rgba8 color) {
  for (const Portion& run : WholeRuns()) {
    EnsureTextSelection(run.object, run.runLength).color = color;
    run.object.Invalidate();
  }
}

void TextSnapshot::ClearSelections() {
  for (const Portion& run : WholeRuns()) {
    const TextSelection* selection = run.object.Ext().textSelection.get();
    if (selection && selection->AnySelected()) run.object.Invalidate();
    run.object.SetTextSelection(nullptr);
  }
}

}  // namespace lirra
