#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "player/player.h"
#include "script/objects/script_object.h"
#include "text/html/html_reader.h"
#include "text/html/html_writer.h"
#include "text/script_text_format.h"
#include "text/storage/content_bytes.h"
#include "text/text_field.h"

namespace lirra {

std::string TextField::GetText() const {
  if (HasStyleSheet()) return styledSource_.value_or("");
  if (options.html) return HtmlWriter(storage_, version_).Write({0, Length()});
  return *GetSharedText();
}

std::shared_ptr<const std::string> TextField::GetSharedText() const {
  if (HasStyleSheet() || options.html) return std::make_shared<const std::string>(GetText());
  if (!readText_ || readText_->revision != storage_.Revision()) {
    readText_ = {std::make_shared<const std::string>(GetPlainText({0, Length()}, "\r")), storage_.Revision()};
  }
  return readText_->text;
}

size_t TextField::ReadTextBytes(TextRange range) const {
  size_t bytes = 0;
  storage_.ForEachPiece(range, [&](std::span<const TextChar> piece) {
    size_t count = piece.size();
    char16_t allBits = 0;
    for (const TextChar c : piece) allBits |= c.code;
    if (allBits >= Text::kFirstNonAscii) {
      std::string encoded;
      AppendContentBytes(encoded, piece, version_);
      count = encoded.size();
    }
    // The separator of a line feed takes its place, and a carriage return leaves none.
    if (piece.back().code == u'\r') --count;
    bytes += count;
  });
  return bytes;
}

void TextField::SpliceReadText(size_t at, size_t removed, TextRange inserted) {
  const std::string& old = *readText_->text;
  const std::string added = GetPlainText(inserted, "\r");
  auto text = std::make_shared<std::string>();
  text->reserve(old.size() - removed + added.size());
  text->append(old, 0, at).append(added).append(old, at + removed);
  readText_ = {std::move(text), storage_.Revision()};
}

std::string TextField::GetPlainText(TextRange range, std::string_view separator) const {
  std::string text;
  text.reserve(std::clamp(range.end - range.begin, 0, Length()));
  storage_.ForEachPiece(range, [&](std::span<const TextChar> piece) {
    const char16_t last = piece.back().code;
    AppendContentBytes(text, piece.first(piece.size() - IsLineEnd(last)), version_);
    if (last == u'\n') text += separator;
  });
  return text;
}

void TextField::SetText(std::string_view text, bool asHtml) {
  if (asHtml && text == GetText()) return;
  // The text may be one that the scripts below replace.
  std::string source(text);
  if (HasStyleSheet()) styledSource_ = source;
  ForgetStyledLink();
  UpdateTransform();
  const int anchor = anchor_;
  const int caret = caret_;
  DeleteRange({0, Length()});
  if (HasStyleSheet() || (asHtml && options.html)) {
    HtmlReader(*this).Read(source);
  } else {
    std::replace(source.begin(), source.end(), '\r', '\n');
    InsertText(source, TextSource::Program);
  }
  anchor_ = std::min(anchor, Length());
  caret_ = std::min(caret, Length());
}

void TextField::SetTextColor(Rgba8 color) {
  newFormat.color = color;
  storage_.SetColorOfAllFormats(color);
}

void TextField::RestyleRange(TextRange range,
                             const std::function<void(TextFormat&, ParagraphFormat&)>& change) {
  range = {std::max(range.begin, 0), std::min(range.end, Length())};
  if (range.IsEmpty()) return;
  std::vector<TextChar> chars = storage_.CopyChars(range);
  // Each run is stored before the next is looked at, so that a full table knows which of its entries are in
  // use.
  for (auto run = chars.begin(); run != chars.end();) {
    const TextChar old = *run;
    const auto end = std::find_if(run, chars.end(), [old](TextChar c) {
      return c.format != old.format || c.paragraph != old.paragraph;
    });
    TextFormat format = storage_.Formats()[old.format];
    ParagraphFormat paragraph = storage_.Paragraphs()[old.paragraph];
    change(format, paragraph);
    const std::optional<uint16_t> formatIndex = storage_.Intern(format);
    const std::optional<uint16_t> paragraphIndex = storage_.Intern(paragraph);
    if (!formatIndex || !paragraphIndex) break;
    std::fill(run, end, TextChar{0, *formatIndex, *paragraphIndex});
    storage_.WriteFormats(range.begin + static_cast<int>(run - chars.begin()), {run, end});
    run = end;
  }
  const int lastLine = storage_.IndexToLineOffset(range.end - 1).line;
  RelayoutAfterEdit(storage_.IndexToLineOffset(range.begin).line, lastLine);
}

void TextField::SetStyleSheet(ScriptValue sheet) {
  styleSheet_ = sheet;
  if (!HasStyleSheet()) styledSource_.reset();
  ReapplyStyleSheet();
}

void TextField::ReapplyStyleSheet() {
  if (!HasStyleSheet()) return;
  const std::optional<std::string> source = std::exchange(styledSource_, std::nullopt);
  SetText(source ? *source : HtmlWriter(storage_, version_).Write({0, Length()}), true);
}

const ScriptTextFormat* TextField::StyleLookup(std::string_view selector) {
  ScriptObject* sheet = StyleSheetValue().ObjectOrNull();
  if (!sheet || !sheet->Is(NativeKind::StyleSheet)) return nullptr;
  ScriptObject* styles = player_.GetMemberByName(*sheet, "_styles").value.ObjectOrNull();
  const ScriptObject* style =
      styles ? player_.GetMemberByName(*styles, selector).value.ObjectOrNull() : nullptr;
  return style ? style->PeerAs<ScriptTextFormat>() : nullptr;
}

}  // namespace lirra
