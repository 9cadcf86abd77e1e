#include "builtins/xml/xml_tokenizer.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

// Each token as kind:name, and then the status that ended them.
std::string TokensOf(std::string_view text, const XmlTokenizer::Options& options) {
  XmlTokenizer tokenizer(text, options);
  XmlTag tag;
  std::string out;
  XmlStatus status;
  while ((status = tokenizer.NextToken(tag)) == XmlStatus::Ok) {
    out += std::to_string(static_cast<int>(tag.kind)) + ':' + tag.name;
    for (const XmlTag::Attribute& attribute : tag.attributes) out += ' ' + attribute.name + '=' + attribute.value;
    out += tag.emptyElement ? "/|" : "|";
  }
  return out + std::to_string(static_cast<int>(status));
}

TEST(XmlTokenizer, ReadsTokensByTheRulesOfTheTextsOwner) {
  const struct {
    std::string_view text;
    XmlTokenizer::Options options;
    std::string_view tokens;
  } kCases[] = {
      {"ab&AMP;c<b a='1' &lt;='&gt;'><br/></p>", {8}, "3:ab&c|1:b <=> a=1|1:br/|1:/p|-1"},
      {"<?xml a?><!DOCTYPE <b>><![CDATA[&lt;]]><!--c-->", {8}, "4:<?xml a?>|5:<!DOCTYPE <b>>|6:&lt;|-1"},
      {"&#233;&#x8140;", {5}, "3:\xE9\x81\x40|-1"},
      {"&#233;&#x80;", {6}, "3:\xC3\xA9\xC2\x80|-1"},
      {"&#x80;", {.version = 6, .useCodepage = true}, "3:\xE2\x82\xAC|-1"},
      {"&nbsp;&#-1;&#6z;&#;&lt", {8}, "3:&nbsp;&#-1;&#6z;&#;&lt|-1"},
      {"<a b='\n'>", {6}, "-8"},
      {" <a> ", {.version = 5, .skipWhite = true}, "1:a|3:|-1"},
      {" <a> ", {.version = 6, .skipWhite = true}, "1:a|-1"},
      {" a\r\n\tb&#32;&#32;", {.version = 8, .condenseWhite = true}, "3: a b  |-1"},
      {std::string_view("<a\0>", 4), {8}, "-6"},
  };
  for (const auto& each : kCases) EXPECT_EQ(TokensOf(each.text, each.options), each.tokens) << each.text;
}

TEST(XmlTokenizer, FindsAttributesInAnyCaseAndAsNumbers) {
  XmlTag tag;
  ASSERT_EQ(XmlTokenizer("<a size='1' SIZE='-12' x='1.5' y='3px'>", {8}).NextToken(tag), XmlStatus::Ok);
  EXPECT_EQ(tag.GetAttributeInt("Size"), -12);
  EXPECT_EQ(tag.GetAttributeNumber("x"), 1.5);
  EXPECT_EQ(tag.GetAttributeInt("y"), std::nullopt);
  EXPECT_EQ(tag.GetAttribute("z"), std::nullopt);
}

}  // namespace
}  // namespace lirra
