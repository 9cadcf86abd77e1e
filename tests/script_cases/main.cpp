// Runs the script cases. They are read from the source tree as it is now, so a new or changed case needs no build.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <span>

#include "script_cases/script_case.h"

namespace lirra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = R"(usage: script_cases [--version N] [--no-stress] [--show] [NAME...]
Runs the cases whose path below tests/ holds one of the names, or all. --show prints what they trace.
)";

struct Options {
  std::vector<std::string> names;
  std::optional<int> version;
  bool stresses = true;
  bool showsTrace = false;
};

std::optional<Options> ParseOptions(std::span<char*> words) {
  Options options;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string word = words[i];
    if (word == "--version" && i + 1 < words.size()) {
      options.version = std::atoi(words[++i]);
    } else if (word == "--no-stress") {
      options.stresses = false;
    } else if (word == "--show") {
      options.showsTrace = true;
    } else if (word.starts_with('-')) {
      return std::nullopt;
    } else {
      options.names.push_back(word);
    }
  }
  return options;
}

std::string NameOf(const fs::path& script) { return "tests/" + script.lexically_relative(LIRRA_TESTS_FOLDER).string(); }

std::vector<fs::path> FindCases(const std::vector<std::string>& names) {
  std::vector<fs::path> scripts;
  for (fs::path path : fs::recursive_directory_iterator(LIRRA_TESTS_FOLDER)) {
    if (path.extension() != ".trace") continue;
    const std::string caseName = NameOf(path.replace_extension(".cue"));
    const auto isPart = [&caseName](const std::string& name) { return caseName.find(name) != std::string::npos; };
    if (names.empty() || std::ranges::any_of(names, isPart)) scripts.push_back(path);
  }
  std::ranges::sort(scripts);
  return scripts;
}

void ReportDifferences(const ScriptCase::Lines& expected, const ScriptCase::Outcome& outcome) {
  constexpr int kMaxReported = 8;
  const auto quote = [](const ScriptCase::Lines& lines, size_t i) { return i < lines.size() ? '"' + lines[i] + '"' : "nothing"; };
  int reported = 0;
  for (size_t i = 0; i < std::max(expected.size(), outcome.trace.size()) && reported < kMaxReported; ++i) {
    if (quote(expected, i) == quote(outcome.trace, i)) continue;
    std::cout << "  line " << i + 1 << ": expected " << quote(expected, i) << " but got " << quote(outcome.trace, i) << '\n';
    ++reported;
  }
  for (size_t i = 0; i < std::min<size_t>(outcome.otherWarnings.size(), kMaxReported); ++i) {
    std::cout << "  " << outcome.otherWarnings[i] << '\n';
  }
}

// Stops at the first run that fails: the others would mostly repeat it.
bool RunCase(const fs::path& script, const Options& options) {
  const ScriptCase scriptCase(script);
  for (const bool stress : {false, true}) {
    if (stress && !(options.stresses && scriptCase.AllowsStress())) break;
    for (const int version : scriptCase.Versions()) {
      if (options.version.value_or(version) != version) continue;
      const ScriptCase::Outcome outcome = scriptCase.Play(version, stress);
      if (options.showsTrace && !stress) {
        std::cout << "\n-- version " << version << '\n';
        for (const std::string& line : outcome.trace) std::cout << line << '\n';
      }
      if (outcome.trace == scriptCase.Expected(version)) continue;
      std::cout << "FAILED in version " << version << (stress ? " when collecting at every allocation\n" : "\n");
      ReportDifferences(scriptCase.Expected(version), outcome);
      return false;
    }
  }
  std::cout << "ok\n";
  return true;
}

int RunCases(const Options& options) {
  const std::vector<fs::path> scripts = FindCases(options.names);
  size_t passed = 0;
  for (const fs::path& script : scripts) {
    // Named beforehand, in case it crashes.
    std::cout << NameOf(script) << ": " << std::flush;
    try {
      passed += RunCase(script, options);
    } catch (const std::exception& error) {
      std::cout << "FAILED\n  " << error.what() << '\n';
    }
  }
  std::cout << passed << " of " << scripts.size() << " cases passed\n";
  return !scripts.empty() && passed == scripts.size() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace lirra

int main(int count, char** words) {
  const auto options = lirra::ParseOptions({words, static_cast<size_t>(count)});
  if (options) return lirra::RunCases(*options);
  std::cerr << lirra::kUsage;
  return EXIT_FAILURE;
}
