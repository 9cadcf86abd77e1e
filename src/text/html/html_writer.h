// Writes the text of a field as the HTML that reads back to it. Each paragraph stands alone; within one, FONT
// elements nest, so that a return to an earlier format only closes those opened since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "text/storage/text_storage.h"

namespace lirra {

// Appends ` NAME="value"`. A value cannot end the attribute or open a tag.
void AppendHtmlAttribute(std::string& html, std::string_view name, std::string_view value);

class HtmlWriter {
 public:
  HtmlWriter(const TextStorage& storage, int version) : storage_(storage), version_(version) {}

  std::string Write(TextRange range) &&;

 private:
  void WriteChar(TextChar c);
  void OpenParagraph(uint16_t index);
  void OpenTextFormat(const ParagraphFormat& paragraph);
  void CloseParagraph();
  void CloseTextFormat();
  void OpenFormat(uint16_t index);
  void SwitchFont(uint16_t index);
  void CloseFont();
  void CloseFormat();

  const TextStorage& storage_;
  const int version_;
  std::string html_;
  std::unordered_set<uint16_t> paragraphsBesideImages_;
  std::string_view paragraphEndTag_;  // Empty between paragraphs.
  bool inTextFormat_ = false;
  std::optional<uint16_t> format_;  // That of the paragraph's last character.
  std::vector<uint16_t> fonts_;     // The formats of the open FONT elements, outermost first.
  std::vector<bool> isFontOpen_;    // The same by format index.
};

}  // namespace lirra
