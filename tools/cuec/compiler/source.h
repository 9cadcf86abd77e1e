// Source text and places in it. A mistake in a script ends its compilation with a CompileError, whose text
// starts with the file and the line.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace lirra::cue {

struct Source {
  std::string name;  // for a file its path, which its includes are relative to
  std::string text;  // UTF-8
};

struct Location {
  std::shared_ptr<const Source> source;
  int line = 0;
};

class CompileError : public std::runtime_error {
 public:
  explicit CompileError(const std::string& message) : std::runtime_error(message) {}
  CompileError(const Location& where, const std::string& message)
      : std::runtime_error(where.source->name + ":" + std::to_string(where.line) + ": " + message) {}
};

Source ReadSource(const std::string& path);

}  // namespace lirra::cue
