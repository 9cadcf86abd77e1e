// The plain records that pass between the player core and its host.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lirra {

struct PrintRequest;

enum class CursorKind { Blank, Arrow, Hand, PanHand, IBeam };

// What the page around a player lets its movies do with script URLs.
enum class ScriptAccess { NotSet, Always, Never, SameDomain };

// Asks whether a local movie may reach something outside its sandbox.
struct SecurityQuestion {
  std::string moviePath;
  std::string target;
  bool targetIsPath = false;  // Else it is a network location.
};

enum class SecurityAnswer { Dismissed = 1, OpenSettings = 2 };

struct FileFilter {
  std::string description;
  std::string patterns;  // Separated by ';'.
};

enum class FilePurpose { Upload, Download, TrustLocalMovie };

// Its texts are UTF-8.
struct FileChoice {
  FilePurpose purpose = FilePurpose::Upload;
  bool multiple = false;
  std::string site;  // The host of the movie that asks, or "local", for the dialog's title.
  std::vector<FileFilter> filters;
  std::string initialPath;  // For a download, the name to suggest.
};

using FilesChosen = std::function<void(std::vector<std::string> paths)>;

// What movies may know of the machine.
struct SystemFacts {
  int screenWidth = 0;
  int screenHeight = 0;
  std::string operatingSystem;
  std::string language;
  bool hasInputMethod = false;
};

}  // namespace lirra
