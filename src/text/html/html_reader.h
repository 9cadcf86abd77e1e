// Reads a small subset of HTML into an empty field. A start tag saves the field's formats for new text and
// changes them; its end tag puts them back, but only if it closes the innermost element, and a paragraph's
// end puts back nothing: its formats last until the element around it ends. Unknown tags count only where
// a style sheet has a style of their name, and an error ends the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/format/paragraph_format.h"
#include "text/format/text_format.h"
#include "text/script_text_format.h"

namespace lirra {

class TextField;
struct XmlTag;

class HtmlReader {
 public:
  explicit HtmlReader(TextField& field);

  void Read(std::string_view html);

 private:
  struct Element {
    std::string name;
    TextFormat outerFormat;
    ParagraphFormat outerParagraph;
    TextDisplay display = TextDisplay::Block;
    bool styled = false;
    bool isCustom = false;  // Known only to the style sheet.
    size_t paragraphs = 0;  // Paragraph entries in a row that end with this one.
  };

  void ResetFormats();
  void ReadText(std::string_view text);
  void ReadStartTag(const XmlTag& tag, const std::string& name);
  void ReadEndTag(const std::string& name);
  void OpenParagraph(const XmlTag& tag);
  void OpenLink(const XmlTag& tag);
  void OpenListItem(const XmlTag& tag);
  void ReadImage(const XmlTag& tag);
  void EndBlock();
  void EndParagraphsIn(const std::string& name);

  void Push(const std::string& name);
  void Pop();
  bool ApplyStyle(std::string_view selector);
  bool ApplyClass(const XmlTag& tag);
  bool IsHidden() const { return open_.back().display == TextDisplay::None; }
  bool LaysOutAtEnd() const;
  void Insert(std::string_view text);
  void InsertLineFeed();

  TextField& field_;
  const int version_;
  std::vector<Element> open_{1};  // The first stands for the field, and is never closed.
  // The line feed that ends a block takes the format of the last font or style in it, or else a line of small
  // text would be as high as the field's own font.
  TextFormat carry_;
  bool blockPending_ = false;
  bool hasText_ = false;
  bool isFull_ = false;
};

}  // namespace lirra
