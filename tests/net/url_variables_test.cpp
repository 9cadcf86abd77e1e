#include "net/url_variables.h"

#include <gtest/gtest.h>

#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// The members that decoding gives a new object, as "name=value" lines in the order of their slots.
std::string DecodedMembers(TestPlayer& player, std::string_view text, UrlVariables::Options options) {
  ScriptObject* object = player.NewObject();
  UrlVariables::Decode(*object, text, options);
  std::string members;
  object->ForEachSlot([&](const PropertySlot& slot) {
    members += slot.Name().ToCString() + "=" + slot.Value().ToCString() + "\n";
  });
  return members;
}

TEST(UrlVariables, DecodesFieldsWithAndWithoutEscapesAlike) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    int version;
    std::string members;
    bool codepage = false;
  } cases[] = {
      {"a=1&b=two+words&c=%41%42", 8, "a=1\nb=two words\nc=AB\n"},
      {"plain=" + std::string(1000, 'x'), 8, "plain=" + std::string(1000, 'x') + "\n"},
      {"=lost&&n&m=", 8, "n=\nm=\n"},
      {"a=x%00y&b=%zz1&c=%4", 8, "a=x\nb=z1\nc=\n"},
      // A lead byte takes its sequence whole, even the separator in it, and the string drops it as broken.
      {"a=\xE0&b&c=\xC3\xA9", 8, "a=\xEF\xBF\xBD\nc=\xC3\xA9\n"},
      // Older content has one byte to a character.
      {"a=\xE0&b=2", 5, "a=\xE0\nb=2\n"},
      {"\xE9=\xE0&b=%E9", 8, "\xC3\xA9=\xC3\xA0\nb=\xC3\xA9\n", true},
  };
  for (const auto& c : cases) {
    TestPlayer player({.draw = false});
    player.PlayScript("", c.version);
    EXPECT_EQ(DecodedMembers(player, c.text, {.version = c.version, .keepCodepage = c.codepage}), c.members)
        << c.text;
  }
}

}  // namespace
}  // namespace lirra
