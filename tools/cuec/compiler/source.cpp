#include "cuec/compiler/source.h"

#include <fstream>
#include <sstream>

namespace lirra::cue {

Source ReadSource(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CompileError("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return {path, text.str()};
}

}  // namespace lirra::cue
