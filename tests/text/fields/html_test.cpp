#include <gtest/gtest.h>

#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "support/field_stage.h"
#include "text/script_text_format.h"

namespace lirra {
namespace {

const std::string kFieldFont =
    R"(<FONT FACE="Blocks" SIZE="20" COLOR="#000000" LETTERSPACING="0" KERNING="0">)";

std::string InParagraph(const std::string& html) {
  return R"(<P ALIGN="LEFT">)" + kFieldFont + html + "</FONT></P>";
}

TEST(FieldHtml, AFieldWithoutAFontHasTheDefaultOne) {
  FieldStage stage({.html = true, .field = [](build::EditText& field) { field.font.reset(); }});
  stage.Set("a");
  EXPECT_EQ(
      stage.Field().GetText(),
      R"(<P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">a</FONT></P>)");
}

TEST(FieldHtml, WritesWhatReadsBackTheSame) {
  const std::pair<std::string, std::string> cases[] = {
      {"&amp;&lt;&nbsp;&#x6F22;'", InParagraph("&amp;&lt;&nbsp;\u6F22&apos;")},
      {"a<B>b<i><u>c</u></i></b>d", InParagraph("a<B>b</B><B><I><U>c</U></I></B>d")},
      {"a<font size='+2' color='#ff8000'>b<font size='200'>c</font></font>d<font size='0'>e",
       InParagraph(
           R"(a<FONT SIZE="22" COLOR="#FF8000">b<FONT SIZE="127">c</FONT></FONT>d<FONT SIZE="1">e</FONT>)")},
      {"a<font letterspacing='1.5' kerning='true'>b</font>",
       InParagraph(R"(a<FONT LETTERSPACING="1.5" KERNING="1">b</FONT>)")},
      {"<a href='x\"&lt;b>&y'>a</a>", InParagraph(R"(<A HREF="x&quot;&lt;b>&y" TARGET="">a</A>)")},
      // A paragraph's end leaves its formats in force.
      {"<p align='right'>a</p>b", R"(<P ALIGN="RIGHT">)" + kFieldFont + "a</FONT></P>" +
                                      R"(<P ALIGN="RIGHT">)" + kFieldFont + "b</FONT></P>"},
      {"<p align='right'>a</p></textformat>b", R"(<P ALIGN="RIGHT">)" + kFieldFont + "a</FONT></P>" +
                                                   R"(<P ALIGN="RIGHT">)" + kFieldFont + "b</FONT></P>"},
      {"<p align='right'>a</p><p align='left'>b</p>",
       R"(<P ALIGN="RIGHT">)" + kFieldFont + "a</FONT></P>" + InParagraph("b")},
      {"<textformat indent='3'><p>a</p></textformat><p>b</p>", R"(<TEXTFORMAT INDENT="3"><P ALIGN="LEFT">)" +
                                                                   kFieldFont + "a</FONT></P></TEXTFORMAT>" +
                                                                   InParagraph("b")},
      {"a<textformat indent='3' tabstops='10,x2 0'></textformat><x>b</x><!-- c -->", InParagraph("ab")},
      {"<textformat indent='3' tabstops='10,x2 0'><li>a</li></textformat>b",
       R"(<TEXTFORMAT INDENT="3" TABSTOPS="10,20"><LI>)" + kFieldFont + "a</FONT></LI></TEXTFORMAT>" +
           InParagraph("b")},
      {"a<font size=3>lost", InParagraph("a")},
  };
  for (const auto& [source, written] : cases) {
    for (const std::string& html : {source, written}) {
      FieldStage stage({.html = true});
      stage.Set(html);
      EXPECT_EQ(stage.Field().GetText(), written) << html;
    }
  }
}

TEST(FieldHtml, BreaksAndBlanksDependOnVersionAndOptions) {
  const struct {
    int version;
    bool multiline;
    bool condense;
    std::string html;
    std::string lines;
  } cases[] = {{8, true, false, "a<br>b<li>c</li><p>d</p>", "a\n|b\n|c\n|d\n|"},
               {7, false, false, "<p>a<br>b<sbr>c</p>", "ab\r|c"},
               {6, false, false, "a<br>b", "a\n|b"},
               {7, true, false, "<b>a</b> <b>b</b>", "ab"},
               {8, true, false, "<b>a</b> <b>b</b>", "a b"},
               {8, true, true, " a \n <b>  b</b>", "a b"},
               {6, true, false, "a<img src='x'>b", "ab"}};
  for (const auto& [version, multiline, condense, html, lines] : cases) {
    FieldStage stage({.version = version, .html = true});
    stage.Field().options.multiline = multiline;
    stage.Field().options.condenseWhite = condense;
    stage.Set(html);
    EXPECT_EQ(stage.Lines(), lines) << html << " in version " << version;
  }
}

TEST(FieldHtml, AStyleSheetDefinesBlocksAndHidesElements) {
  FieldStage stage;
  const SecurityScope scope(stage, stage.rootMovie->Context());
  ScriptObject* styles = stage.NewObject();
  for (const auto& [selector, display] : {std::pair{"block", TextDisplay::Block},
                                          {"word", TextDisplay::Inline},
                                          {".gone", TextDisplay::None}}) {
    ScriptObject* style = stage.NewObject();
    style->NewPeer<ScriptTextFormat>().display = display;
    styles->SetMemberByName(selector, ScriptValue::FromObject(style));
  }
  ScriptObject* sheet = stage.NewObject();
  sheet->SetKind(NativeKind::StyleSheet);
  sheet->SetMemberByName("_styles", ScriptValue::FromObject(styles));
  stage.Field().SetStyleSheet(ScriptValue::FromObject(sheet));
  EXPECT_EQ(stage.Field().GetText(), "");

  const std::string source =
      "<block>a<word>b</word></block><span class='gone'>x<word>y</word><br></span><other>c</other>";
  stage.Set(source);
  EXPECT_EQ(stage.Lines(), "ab\n|c");
  EXPECT_EQ(stage.Field().GetText(), source);
  stage.Field().ReapplyStyleSheet();
  EXPECT_EQ(stage.Lines(), "ab\n|c");
}

TEST(FieldHtml, ClosesEveryFontThatItOpens) {
  std::string source = "a";
  std::string ends;
  for (int color = 100001; color < 100300; ++color) {
    source += "<FONT COLOR=\"#" + std::to_string(color) + "\">a";
    ends += "</FONT>";
  }
  FieldStage stage({.html = true});
  stage.Set(source);
  EXPECT_EQ(stage.Field().GetText(), InParagraph(source + ends));
}

TEST(FieldHtml, OldContentCutsLongUrls) {
  for (const int version : {7, 8}) {
    FieldStage stage({.version = version, .html = true});
    stage.Set("<a href='" + std::string(300, 'u') + "' target='" + std::string(40, 't') + "'>link</a>");
    const std::optional<TextLink> link = stage.Field().LinkAtPoint(stage.At(1));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url.size(), version == 8 ? 300u : 128u);
    EXPECT_EQ(link->target.size(), 31u);
  }
}

}  // namespace
}  // namespace lirra
