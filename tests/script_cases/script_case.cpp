#include "script_cases/script_case.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "cuec/movie_source.h"
#include "foundation/gc/gc.h"
#include "platform/time_zone.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// Building the classes under stress would take longer than any case. An init action runs after that and before
// everything else, so its trace line tells when to begin. It shares the first line, to keep the line numbers.
constexpr std::string_view kStressSignal = "(begin stress)";
constexpr const char* kStressPrologue = R"cue(#sprite __probe #end #init __probe { trace("(begin stress)"); } )cue";

ScriptCase::Lines SplitLines(std::string_view text) {
  ScriptCase::Lines lines;
  for (size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
    lines.emplace_back(text.substr(0, end));
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream stream(text);
  return {std::istream_iterator<std::string>(stream), {}};
}

// "6" or "4-6".
std::optional<std::pair<int, int>> ParseVersionRange(std::string_view word) {
  if (word.size() != 1 && (word.size() != 3 || word[1] != '-')) return std::nullopt;
  const int first = word.front() - '0', last = word.back() - '0';
  if (first < cue::kOldestVersion || first > last || last > cue::kNewestVersion) return std::nullopt;
  return std::pair(first, last);
}

}  // namespace

ScriptCase::ScriptCase(std::filesystem::path script) : path_(std::move(script)), source_(cue::ReadSource(path_)) {
  for (const std::string& line : SplitLines(source_.text)) {
    if (!line.starts_with("//")) break;
    const size_t colon = line.find(": ");
    if (line.starts_with("// ") && colon != std::string::npos) {
      ApplySetting(line.substr(0, colon).substr(3), line.substr(colon + 2));
    }
  }
}

void ScriptCase::ApplySetting(const std::string& name, const std::string& value) {
  if (name == "frames") frames_ = std::stoi(value);
  if (name == "warnings") showsWarnings_ = value.starts_with("shown");
  if (name == "files") files_ = SplitWords(value);
  if (name == "zone") zone_ = value;
  if (name == "stress") allowsStress_ = !value.starts_with("off");
  if (name != "versions") return;
  versions_.clear();
  for (const std::string& word : SplitWords(value)) {
    const auto range = ParseVersionRange(word);
    if (!range) throw std::runtime_error("malformed versions: " + value);
    for (int version = range->first; version <= range->second; ++version) versions_.push_back(version);
  }
  if (versions_.empty()) throw std::runtime_error("no versions are given");
}

ScriptCase::Lines ScriptCase::Expected(int version) const {
  Lines lines;
  for (const std::string& line : SplitLines(cue::ReadSource(std::filesystem::path(path_).replace_extension(".trace")).text)) {
    const size_t blank = std::min(line.find(' '), line.size());
    const auto range = line.starts_with('@') ? ParseVersionRange(line.substr(1, blank - 1)) : std::nullopt;
    if (!range) {
      lines.push_back(line);
    } else if (version >= range->first && version <= range->second) {
      lines.push_back(line.substr(std::min(blank + 1, line.size())));
    }
  }
  return lines;
}

void ScriptCase::ProvideFiles(const TestPlayer& player) const {
  for (std::filesystem::path name : files_) {
    const cue::Source file = cue::ReadSource(path_.parent_path() / name);
    if (name.extension() == ".cue") {
      player.WriteFile(name.replace_extension(".lrm").string(), cue::CompileMovie(file));
    } else {
      player.WriteFile(name.string(), file.text);
    }
  }
}

ScriptCase::Outcome ScriptCase::Play(int version, bool stressesCollector) const {
  setenv("TZ", zone_.c_str(), true);
  Time::ReloadZone();

  Outcome outcome;
  std::string traced;
  Gc* collector = nullptr;
  HeadlessOptions options{.draw = false};
  options.onTrace = [&](std::string_view line) {
    if (stressesCollector && line == kStressSignal) return collector->SetStress(GcStress::CollectAlways);
    traced.append(line) += '\n';
  };
  options.onWarning = [&](std::string_view line) {
    if (showsWarnings_) return options.onTrace(line);
    outcome.otherWarnings.emplace_back(line);
  };

  TestPlayer player(options);
  collector = &player.gc;
  ProvideFiles(player);
  player.Play(cue::CompileMovie({source_.name, (stressesCollector ? kStressPrologue : "") + source_.text}, version));
  player.RunFrames(frames_ - 1);
  outcome.trace = SplitLines(traced);
  return outcome;
}

}  // namespace lirra
