// The engine behind a dynamic or input text: its characters and formats, their layout, the selection and the
// scroll position, and the variable that it shows. Each section below is defined in the folder that it names.
//
// Texts come and go in the 8-bit encoding of the field's content version. Operations do not invalidate the
// display object unless they say so: the caller does that once, with MarkChanged, which also reports
// scrolling to scripts. Setting or deleting text may run scripts. One of them may destroy the field, which is
// empty from then on but can still be used.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/gc/collected_object.h"
#include "foundation/gc/gc_ptr.h"
#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "foundation/values/counted_value.h"
#include "text/device_text.h"
#include "text/field/field_definition.h"
#include "text/images/inline_images.h"
#include "text/layout/text_layout.h"
#include "text/storage/text_storage.h"

namespace lirra {

class AdvancedTextRun;
class BitmapDcScope;
class DibBitmap;
class DisplayObject;
class Movie;
class Player;
class RestrictSet;
class ScriptTextFormat;
class SecurityContext;
enum class SpecialKey : int32_t;
struct DrawTarget;
struct KeyEvent;
struct RenderNodes;
struct RenderState;

enum class TextMouseEvent { Press, Drag, Release, StrayRelease };

// Only what the user types or pastes is subject to the restrict set, to maxChars and to overwrite mode.
enum class TextSource : bool { Program, User };

// The edit commands that apply at the moment.
struct EditMenuFlags {
  bool cut = false;
  bool copy = false;
  bool paste = false;
  bool clear = false;
  bool selectAll = false;
};

class TextField : public CollectedObject {
 public:
  explicit TextField(DisplayObject& object);
  // A field without a display object, for measuring text in device fonts at one pixel to a unit.
  TextField(Movie& movie, const TextFormat& format);
  ~TextField() override;
  void Destroy();

  TextFieldOptions options;
  // What inserted text is given.
  TextFormat newFormat;
  ParagraphFormat newParagraph;

  // ---- The record (field/) -----------------------------------------------------------------------------

  Player& GetPlayer() const { return player_; }
  // Null once the field has been destroyed.
  DisplayObject* GetDisplayObject() const { return object_; }
  int ContentVersion() const { return version_; }
  // That of the movie that the field belongs to.
  SecurityContext* Context() const;
  uint8_t FontLanguageCode() const { return definition_.FontLanguageCode(version_); }
  const TextStorage& Storage() const { return storage_; }
  TextLayout& Layout() { return layout_; }
  DeviceText& GetDeviceText() { return deviceText_; }
  // Invalidates the display object.
  void MarkChanged();

  bool IsSelectable() const { return options.selectable; }
  bool IsReadOnly() const { return options.readOnly; }
  bool IsReadOnlyOrStyled() const { return options.readOnly || HasStyleSheet(); }
  bool UsesEmbeddedFonts() const { return options.embeddedFonts; }
  bool MouseWheelEnabled() const { return options.mouseWheelEnabled; }

  // ---- Text and formats (field/) -----------------------------------------------------------------------

  int Length() const { return storage_.Length(); }
  // What a variable bound to the field holds: the source of a styled text, else HTML or plain text.
  std::string GetText() const;
  // The same text, kept while the storage stays as it is; a plain text is not encoded or copied again.
  std::shared_ptr<const std::string> GetSharedText() const;
  // An LF becomes the separator and a CR is left out.
  std::string GetPlainText(TextRange range, std::string_view separator) const;
  // The text is parsed with a style sheet always, and otherwise when both `asHtml` and the HTML option say
  // so.
  void SetText(std::string_view text, bool asHtml);
  void SetTextColor(Rgba8 color);
  // Calls `change` on a copy of the formats of each run in the range, and lays the result out.
  void RestyleRange(TextRange range, const std::function<void(TextFormat&, ParagraphFormat&)>& change);

  bool HasStyleSheet() const { return !StyleSheetValue().IsUndefined(); }
  // Undefined stands for none.
  ScriptValue StyleSheetValue() const { return styleSheet_; }
  void SetStyleSheet(ScriptValue sheet);
  void ReapplyStyleSheet();
  // Null when the style sheet has no such selector. It may run scripts.
  const ScriptTextFormat* StyleLookup(std::string_view selector);

  // ---- The bound variable (field/) ---------------------------------------------------------------------

  // Both are empty for a field that shows no variable.
  const std::string& VariableName() const { return variableName_; }
  const std::string& VariablePath() const { return variablePath_; }
  void SetVariableName(std::string_view name);
  // Resolves the name anew.
  void BindVariable();
  // Shows the variable's value; while there is none, gives it the field's initial text.
  void SyncVariable();
  // Stores the text in the variable.
  void PushVariable();

  // ---- Box and layout (layout/) ------------------------------------------------------------------------

  // In the object's twips.
  const Rect& FieldBounds() const { return fieldBounds_; }
  void SetFieldBounds(const Rect& bounds);
  AutoSize GetAutoSize() const { return autoSize_; }
  void SetAutoSize(AutoSize kind);
  // Fits the box to the text, if the field does that, and returns it.
  Rect UpdateAutoSize();
  // Brings the layout up to date with the object's place on its surface and with the options.
  void UpdateTransform();
  void RelayoutAll();
  // From the field's twips to layout units.
  int32_t ScaleToTwips(int32_t value, bool vertical) const;
  // The length in the field's twips of a vector of layout space.
  int32_t LengthInTwips(Point vector) const;

  // ---- Scrolling (editing/) ----------------------------------------------------------------------------

  // Lines count from 0; the horizontal position is in layout units.
  int ScrollLine() const { return scroll_.line; }
  int MaxScrollLine() { return layout_.MaxScrollLine(); }
  int VisibleLineCount() { return layout_.VisibleLineCount(scroll_.line); }
  int32_t HScroll() const { return scroll_.x; }
  void SetScrollLine(int line);
  void SetHScroll(int32_t x);
  void OnMouseWheel(int lines) { SetScrollLine(scroll_.line + lines); }
  void ScrollToCaret();
  // Queues "onScroller" when a position or its limit has changed, and tells whether one has.
  bool UpdateScrollEvents();
  // The dirty walk has seen the field, so the next change queues an event again.
  void ClearRedrawRequest() { scrollEventPending_ = false; }
  // The height of the lines above the top line that scripts last heard of.
  int32_t ScrolledHeight() { return layout_.HeightAbove(reportedScroll_.position.line); }

  // ---- Selection and mouse (editing/) ------------------------------------------------------------------

  // The caret is the end of the selection that moves.
  int Anchor() const { return anchor_; }
  int Caret() const { return caret_; }
  TextRange Selection() const { return {std::min(anchor_, caret_), std::max(anchor_, caret_)}; }
  void SetSelection(int anchor, int caret, bool withoutScrolling = false);
  bool IsMouseSelecting() const { return mouse_.selecting; }
  bool IsComposing() const { return composing_; }
  void SetComposing(bool composing) { composing_ = composing; }

  // Points are pixels of the surface that the field draws into.
  void OnMouseDown(Point point, TextMouseEvent event);
  // The place between two characters that is nearest to the point.
  int CaretIndexAtPoint(Point point);
  std::optional<TextLink> LinkAtPoint(Point point);
  // These two invalidate the display object as needed.
  void ApplyLinkStyles(Point point);
  void DragAutoScroll();

  // ---- Editing (editing/) ------------------------------------------------------------------------------

  // Characters come byte by byte in the keyboard's code page. True when the text may have changed.
  bool EditCommand(const KeyEvent& key);
  EditMenuFlags EditMenuState();
  // Replaces the selection.
  void InsertText(std::string_view text, TextSource source);
  // The selection is only cut to the new length.
  void DeleteRange(TextRange range);
  // Nothing allows every character.
  const std::optional<std::string>& Restrict() const { return restrictText_; }
  void SetRestrict(std::optional<std::string> description);

  // ---- Inline images (images/) -------------------------------------------------------------------------

  const InlineImages& Images() const { return images_; }
  bool HasInlineImages() const { return !images_.IsEmpty(); }
  InlineImage* FindInlineImage(const DisplayObject& child) const { return images_.FindByClip(child); }
  // Without `map` the point is in layout space already.
  InlineImage* InlineImageAtPoint(Point point, bool map) const {
    return images_.FindAt(map ? ToLayoutSpace(point) : point);
  }
  void OnImageLoaded(InlineImage& image, Point sizeInPixels);

  // ---- Drawing (drawing/) ------------------------------------------------------------------------------

  // Takes the color transform for the drawing that follows.
  void SetRenderState(const RenderState& state);
  // The clip is in pixels. Without a target it builds the two below, and its glyphs into its object's render
  // nodes, which exist by then.
  void DrawText(BitmapDcScope* target, const Rect* clip);
  // What lies under the text unclipped, and the clip around the text. Either may be null.
  const RenderNodes* BoxNodes() const { return deviceText_.BoxNodes(); }
  const RenderNodes* ClipNodes() const { return deviceText_.ClipNodes(); }
  // For system fonts inside a blend layer: draws into a bitmap of its own and adds that to the pass.
  void DrawToDeviceBitmap(const DrawTarget& target, RenderState& state);
  void ReleaseDrawCaches();
  // Frees the same, but hands over the box and the clip, so that a new drawing can be compared with them, and
  // keeps the edges of the glyphs where they are for it.
  DrawnNodes TakeDrawCaches();
  // The advanced renderer draws its glyphs as images, not as shapes.
  bool DrawsGlyphImages() const { return advancedRun_ != nullptr; }
  // Decides whether the advanced renderer draws the field.
  void PrepareAdvancedRun();
  // Null when it does not, or not text of this alignment.
  AdvancedTextRun* AdvancedRunFor(TextAlign align) const;
  // Moves the input method's window to a point of layout space, with the font of new text.
  void PlaceImeCompositionWindow(Point point);

 private:
  friend class HtmlReader;

  struct ScrollPosition {
    int line = 0;
    int32_t x = 0;
    bool operator==(const ScrollPosition&) const = default;
  };
  struct ScrollReport {
    ScrollPosition position;
    ScrollPosition limit;
    bool operator==(const ScrollReport&) const = default;
  };
  // The options that the lines were laid out for.
  struct LayoutOptions {
    bool wordWrap = false;
    bool password = false;
    bool embeddedFonts = false;
    bool operator==(const LayoutOptions&) const = default;
  };
  struct MouseTrack {
    bool selecting = false;
    Point pressedAt;  // In pixels.
    Point position;   // In layout space.
    int64_t clickTime = 0;
    int64_t scrollTime = 0;
  };
  enum class LinkState : uint8_t { None, Hover, Active };
  struct StyledLink {
    LinkState state = LinkState::None;
    TextRange range;
    bool operator==(const StyledLink&) const = default;
  };
  // The last text that the variable gave, and the state that it left the storage in.
  struct SyncedText {
    std::string text;
    uint64_t revision;
    bool html;
  };
  enum class Relayout : bool { Now, Later };

  void ForgetStyledLink();
  // Whether scripts know its object as a text field, and so can hear of its events.
  bool HasScriptListeners() const;
  void UnbindVariable();
  void TakeVariableOrInitialText();
  void ShowSyncedText(const std::string& text);
  void RestoreFocus();

  Matrix ComputeToDevice() const;
  bool SetLayoutBounds(const Rect& bounds, bool optionsChanged);
  void FitBoxToText();
  // Both lay out the lines around a change, in the way of the content version.
  void RelayoutAfterEdit(int firstLine, int lastLine);
  void RelayoutAfterInsert(int firstLine, int lastLine);
  void Rewrap(WrapRule rule, int firstLine, int lastLine);
  void RewrapFrom(int firstLine);

  Point ToLayoutSpace(Point point) const;
  // These three take a point of layout space, as does SelectToPoint.
  LinePosition PositionAtPoint(Point point, bool nearest);
  int CharIndexAt(Point point);
  TextRange LinkRangeAt(Point point);
  void FollowLinkAt(Point point);
  void OpenLink(const TextLink& link);
  void SelectToPoint(Point point, bool release);
  void ScrollSidewaysToMouse();

  bool RunCommand(const KeyEvent& key);
  bool RunChangingCommand(SpecialKey key);
  bool TypeChar(char16_t unit);
  void Copy();
  void Paste();
  void SelectAll();
  void DeleteSelection();
  void DeleteBesideCaret(bool forward);
  // False when there is no room for more text or more formats.
  bool InsertText(std::string_view text, TextSource source, Relayout relayout);
  // Deletes what overwrite mode replaces, and returns how many of so many characters maxChars allows.
  size_t MakeRoomForTyping(size_t count);
  std::u16string AdmittedUnits(std::u16string units, TextSource source);

  void Paint(BitmapDcScope* target, const Rect* clip, std::optional<Point> bitmapOrigin);
  bool CanUseAdvancedRun();

  Player& player_;
  GcPtr<DisplayObject> object_;
  const int version_;
  FieldDefinition definition_;
  TextStorage storage_;
  TextLayout layout_{*this, storage_};
  InlineImages images_{*this};
  DeviceText deviceText_{*this};

  std::string variableName_;
  std::string variablePath_;
  std::optional<SyncedText> synced_;
  // Typing reads the whole text before and after each key, so the last plain text read is kept.
  struct ReadText {
    std::shared_ptr<const std::string> text;
    uint64_t revision;
  };
  mutable std::optional<ReadText> readText_;
  // Whether that text is the one that the storage holds now.
  bool HasCurrentReadText() const { return readText_ && readText_->revision == storage_.Revision(); }
  // The length of a range in that text; each character stands for bytes of its own.
  size_t ReadTextBytes(TextRange range) const;
  // Replaces so many of its bytes with those of a range of the storage, which has just changed there alone.
  void SpliceReadText(size_t at, size_t removed, TextRange inserted);
  bool wasBound_ = false;
  bool syncing_ = false;
  CountedValue styleSheet_;
  std::optional<std::string> styledSource_;
  StyledLink styledLink_;

  Rect fieldBounds_;
  bool boundsChanged_ = false;
  AutoSize autoSize_ = AutoSize::None;
  LayoutOptions laidOutFor_;
  ScrollPosition scroll_;
  ScrollReport reportedScroll_;
  bool scrollEventPending_ = false;

  int anchor_ = 0;
  int caret_ = 0;
  MouseTrack mouse_;
  bool composing_ = false;
  std::optional<std::string> restrictText_;
  std::unique_ptr<RestrictSet> restrictSet_;

  bool drawing_ = false;
  std::unique_ptr<AdvancedTextRun> advancedRun_;
  std::unique_ptr<DibBitmap> deviceBitmap_;
};

}  // namespace lirra
