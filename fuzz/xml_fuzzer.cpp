// Any text goes through both XML readers, and the tree is copied and printed. The first byte chooses the content
// version and the options.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>

#include "builtins/xml/xml_document.h"
#include "builtins/xml/xml_printer.h"
#include "builtins/xml/xml_tokenizer.h"
#include "foundation/bytes/byte_reader.h"
#include "foundation/text/utf8.h"
#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "support/test_player.h"

namespace lirra {
namespace {

void Tokenize(std::string_view text, const XmlTokenizer::Options& options) {
  XmlTokenizer tokenizer(text, options);
  size_t count = 0;
  for (XmlTag tag; tokenizer.NextToken(tag) == XmlStatus::Ok;) {
    if (++count > text.size()) std::abort();
  }
}

// Starting a movie takes far longer than parsing, so each is kept.
TestPlayer& PlayerFor(int version, bool useCodepage) {
  static std::map<std::pair<int, bool>, TestPlayer> players;
  const auto [place, isNew] = players.try_emplace({version, useCodepage});
  if (isNew) place->second.PlayScript(useCodepage ? "System.useCodepage = true;" : "", version);
  return place->second;
}

void ParseAndPrint(std::string_view text, const XmlTokenizer::Options& options) {
  TestPlayer& player = PlayerFor(options.version, options.useCodepage);
  const SecurityScope scope(player, player.rootMovie->Context());
  auto* document = player.gc.New<XmlDocument>();
  document->ignoreWhite = options.skipWhite;
  document->Parse(Utf8::ToUtf16(text));
  document->ChildList();
  document->xmlDeclaration = document->documentTypeDeclaration = nullptr;
  if (Xml::Print(*document)->Units() != Xml::Print(document->Clone(true))->Units()) std::abort();
  if (XmlNode* last = document->LastChild()) last->NamespaceUri();
}

}  // namespace
}  // namespace lirra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const lirra::XmlTokenizer::Options options{.version = 5 + data[0] % 4, .useCodepage = (data[0] & 4) != 0, .skipWhite = (data[0] & 8) != 0, .condenseWhite = (data[0] & 16) != 0};
  const std::string_view text = lirra::AsText({data + 1, size - 1});
  lirra::Tokenize(text, options);
  lirra::ParseAndPrint(text, options);
  return 0;
}
