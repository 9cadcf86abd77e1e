// The static texts directly inside one sprite, read as one string that scripts can search and highlight. It
// holds no display object: the sprite and its texts are found again by their depths, and where they have
// gone there is nothing to answer.
//
// Ranges are inclusive and are clamped to the text. They count through the texts in tab order, while the
// string itself keeps them in depth order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/static_text/static_text.h"
#include "script/objects/native_peer.h"

namespace lirra {

class Player;

class TextSnapshot : public NativePeer {
 public:
  // Clears the selections of the texts. Null when the sprite lies too deep or a text cannot be read.
  static TextSnapshot* Create(DisplayObject& sprite);
  explicit TextSnapshot(Player& player) : NativePeer(NativeKind::TextSnapshot), player_(player) {}
  ~TextSnapshot() override;

  int32_t GetCount() const { return static_cast<int32_t>(text_.size()); }
  std::u16string GetText(int32_t first, int32_t last, bool lineEndings) const;
  // -1 when it does not occur from `start` on.
  int32_t FindText(int32_t start, std::u16string_view wanted, bool caseSensitive) const;
  std::vector<StaticGlyph> GetGlyphs(int32_t first, int32_t last) const;
  // The character whose box holds the point, else the one whose center is nearest within the distance, else -1.
  int32_t HitTestTextNearPos(Point point, int32_t distance) const;

  bool GetSelected(int32_t first, int32_t last) const;
  std::u16string GetSelectedText(bool lineEndings) const;
  void SetSelected(int32_t first, int32_t last, bool selected);
  void SetSelectColor(Rgba8 color);

 private:
  struct Run {
    int32_t length;
    int depth;
    int tabIndex;
  };
  // What a range takes of one text, in that text's own positions.
  struct Portion {
    DisplayObject& object;
    int32_t runStart;
    int32_t runLength;
    int32_t first;
    int32_t last;
  };

  bool Build(DisplayObject& sprite);
  DisplayObject* FindSprite() const;
  std::vector<Portion> Portions(int32_t first, int32_t last) const;
  std::vector<Portion> WholeRuns() const { return Portions(0, GetCount()); }
  void ClearSelections();

  Player& player_;
  std::vector<int> path_;  // The depths from the level down to the sprite.
  std::vector<Run> runs_;
  std::u16string text_;
};

}  // namespace lirra
