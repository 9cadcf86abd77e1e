#include "cuec/compiler/compiler.h"

#include <utility>

#include "cuec/compiler/assembler.h"
#include "cuec/compiler/generator.h"
#include "cuec/compiler/parser.h"

namespace lirra::cue {

void DebugInfo::Append(const DebugInfo& other, size_t offset) {
  for (const Line& line : other.lines) lines.push_back({line.offset + offset, line.where});
  for (const RegisterNames& names : other.registerNames) {
    registerNames.push_back({names.offset + offset, names.registers});
  }
}

Actions Compile(const Node& block, int version) {
  Assembler assembler(version, block.where);
  Generator::EmitScript(assembler, block);
  return assembler.Finish();
}

Actions Compile(Source source, int version) {
  Parser parser(std::move(source));
  const Node block = parser.ParseStatements();
  parser.Expect(Token::Kind::End, "a statement");
  return Compile(block, version);
}

}  // namespace lirra::cue
