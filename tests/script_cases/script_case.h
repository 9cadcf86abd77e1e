// A script case is a file NAME.cue with the lines it must trace in NAME.trace. It is played in each content
// version, once as it is and once collecting at every allocation. Comment lines at its top may set:
//
//   // versions: 4 6-8     by default 5-8
//   // frames: 3           how many frames run; by default 1
//   // warnings: shown     warnings count as lines of the trace
//   // files: a.cue b.txt  put beside the movie, a .cue file compiled to a.lrm
//   // zone: CET-1         the time zone; by default UTC
//   // stress: off         too much work to repeat while collecting at every allocation
//
// An expected line that starts with "@6 " or "@4-6 " holds only for those versions.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cuec/compiler/source.h"

namespace lirra {

class TestPlayer;

class ScriptCase {
 public:
  using Lines = std::vector<std::string>;

  struct Outcome {
    Lines trace;
    Lines otherWarnings;
  };

  explicit ScriptCase(std::filesystem::path script);

  const std::vector<int>& Versions() const { return versions_; }
  bool AllowsStress() const { return allowsStress_; }

  Lines Expected(int version) const;
  Outcome Play(int version, bool stressesCollector) const;

 private:
  void ApplySetting(const std::string& name, const std::string& value);
  void ProvideFiles(const TestPlayer& player) const;

  std::filesystem::path path_;
  cue::Source source_;
  std::vector<int> versions_ = {5, 6, 7, 8};
  int frames_ = 1;
  bool showsWarnings_ = false;
  std::vector<std::string> files_;
  std::string zone_ = "UTC";
  bool allowsStress_ = true;
};

}  // namespace lirra
