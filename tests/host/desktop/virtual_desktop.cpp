#include "host/desktop/virtual_desktop.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "cuec/movie_source.h"
#include "headless/png_writer.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"

namespace lirra {
namespace {

constexpr auto kPatience = std::chrono::seconds(20);
constexpr size_t kScreenPixels = size_t{VirtualDesktop::kScreenSize.x} * VirtualDesktop::kScreenSize.y;

// No key or mouse bindings, so that all input reaches the player.
constexpr std::string_view kWindowManagerSettings = R"(<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><theme><keepBorder>no</keepBorder></theme><applications>
  <application type="normal"><decor>no</decor><position force="yes"><x>0</x><y>0</y></position></application>
</applications></openbox_config>)";

void Require(bool done, const std::string& what) {
  if (!done) throw std::runtime_error("gave up waiting for " + what);
}

}  // namespace

VirtualDesktop::VirtualDesktop() {
  PrepareHome();
  StartDisplay();
}

VirtualDesktop::~VirtualDesktop() = default;

void VirtualDesktop::PrepareHome() {
  namespace fs = std::filesystem;
  const PlatformPaths paths = PlatformPaths::Current();
  for (const std::string& folder : {paths.runtime, paths.temp}) PlatformFile::CreateDirectoryPath(folder);
  WriteFile(paths.home + "/qx.cfg", "TraceOutputFileEnable=1\n");
  for (const std::string name : {"xdg-open", "x-www-browser"}) {
    const std::string script =
        "#!/bin/sh\necho \"" + name + "$(printf ' [%s]' \"$@\")\" >>'" + PathOf("browser.txt") + "'\n";
    fs::permissions(WriteFile("bin/" + name, script), fs::perms::owner_all);
  }
  // The real ones would still be writing into the home while it is removed.
  for (const std::string name : {"update-mime-database", "update-desktop-database"}) {
    fs::permissions(WriteFile("bin/" + name, "#!/bin/sh\n"), fs::perms::owner_all);
  }
  environment = {"PATH=" + PathOf("bin") + ":" + std::getenv("PATH"), "HOME=" + paths.home,
                 "LIRRA_SYSTEM_DIR=" + paths.system, "XDG_DATA_HOME=" + paths.appData,
                 "XDG_CONFIG_HOME=" + paths.config, "XDG_RUNTIME_DIR=" + paths.runtime,
                 "TMPDIR=" + paths.temp, "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy",
                 // The toolkit and the font libraries keep memory to the end.
                 "ASAN_OPTIONS=detect_leaks=0"};
  if (const char* options = std::getenv("TSAN_OPTIONS"))
    environment.push_back(std::string("TSAN_OPTIONS=") + options);
}

void VirtualDesktop::StartDisplay() {
  const std::string geometry = std::to_string(kScreenSize.x) + "x" + std::to_string(kScreenSize.y) + "x24";
  // The server picks a free number and prints it when it is ready. It keeps the screen in a file.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", "-c",
                               "exec Xvfb -displayfd 1 -noreset -nocursor -dpi 96 -screen 0 " + geometry +
                                   " -fbdir \"$0\" 2>/dev/null",
                               PathOf("runtime")},
      environment, PathOf("display.txt"));
  Require(Await([this] { return ReadFile("display.txt").ends_with('\n'); }), "Xvfb");
  environment.push_back("DISPLAY=:" + std::to_string(std::stoi(ReadFile("display.txt"))));

  const int file = open(PathOf("runtime/Xvfb_screen0").c_str(), O_RDONLY | O_CLOEXEC);
  const size_t size = lseek(file, 0, SEEK_END);
  void* mapping = mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
  close(file);
  Require(mapping != MAP_FAILED, "the screen");
  screenMapping_.reset(mapping, [size](void* address) { munmap(address, size); });
  screen_ = static_cast<const uint32_t*>(mapping) + size / sizeof(uint32_t) - kScreenPixels;

  windowManager_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"openbox", "--config-file", WriteFile("openbox.xml", kWindowManagerSettings),
                               "--startup", "echo ready"},
      environment, PathOf("openbox.txt"));
  Require(Await([this] { return ReadFile("openbox.txt").find("ready\n") != std::string::npos; }), "openbox");
  MoveMouse(kScreenSize.x - 1, kScreenSize.y - 1);
}

void VirtualDesktop::Spawn(const std::vector<std::string>& arguments) {
  player_.reset();
  PlatformFile::Delete(PathOf("home/lirralog.txt"));
  traceTaken_ = 0;
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  player_ = std::make_unique<ChildProcess>(words, environment, PathOf("player.txt"));
}

void VirtualDesktop::Launch(const std::vector<std::string>& arguments) {
  Spawn(arguments);
  const std::string owner = std::to_string(PlayerId()) + "\n";
  const bool active = Await([&] {
    return player_->Poll() || Run({"xdotool", "getactivewindow", "getwindowpid"}) == owner;
  });
  Require(active && !player_->Poll(), "the player's window\n" + PlayerOutput());
  mainWindow = ActiveWindow();
}

void VirtualDesktop::Play(const build::Movie& movie) {
  Launch({WriteFile("movie.lrm", movie)});
  const Point window = WindowSize();
  stageTop = window.y - static_cast<int>(movie.header.height * window.x / movie.header.width);
}

void VirtualDesktop::PlayScript(const std::string& source) { Play(cue::CompileMovie({"script", source})); }

int VirtualDesktop::AwaitExit() {
  Await([this] { return player_->Poll().has_value(); });
  return player_->Poll().value_or(-1);
}

std::string VirtualDesktop::Run(const std::vector<std::string>& words) {
  ChildProcess child(words, environment, PathOf("output.txt"));
  Require(Await([&] { return child.Poll().has_value(); }), words.front());
  return ReadFile("output.txt");
}

void VirtualDesktop::Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) Run({"xdotool", "key", key});
}

void VirtualDesktop::Type(const std::string& text) { Run({"xdotool", "type", "--", text}); }

void VirtualDesktop::MoveMouse(int x, int y) {
  Run({"xdotool", "mousemove", std::to_string(x), std::to_string(stageTop + y)});
}

void VirtualDesktop::Click(int x, int y, int button) {
  MoveMouse(x, y);
  Run({"xdotool", "click", std::to_string(button)});
}

void VirtualDesktop::AwaitPopUp(const std::function<void()>& open) {
  const auto windowCount = [this] {
    const std::string ids = Run({"xdotool", "search", "--onlyvisible", "--class", ""});
    return std::count(ids.begin(), ids.end(), '\n');
  };
  Await([&] {
    return Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(PlayerId())}) ==
           mainWindow + "\n";
  });
  const auto before = windowCount();
  open();
  Require(Await([&] { return windowCount() > before; }), "a menu");
}

void VirtualDesktop::OpenContextMenu(int x, int y) {
  constexpr int kRightButton = 3;
  AwaitPopUp([&] { Click(x, y, kRightButton); });
}

void VirtualDesktop::OpenMenu(char accessKey) {
  AwaitPopUp([&] { Keys({std::string("alt+") + accessKey}); });
}

bool VirtualDesktop::Await(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string VirtualDesktop::TakeTrace(int lines) {
  std::string taken;
  Await([&] {
    std::string log = ReadFile("home/lirralog.txt");
    std::erase(log, '\r');
    taken.clear();
    int count = 0;
    for (size_t i = traceTaken_; i < log.size() && count < lines; ++i) {
      taken += log[i];
      count += log[i] == '\n';
    }
    return count == lines;
  });
  traceTaken_ += taken.size();
  return taken;
}

std::string VirtualDesktop::ReadFile(std::string_view name) const {
  return PlatformFile::ReadAll(PathOf(name), SIZE_MAX).value_or("");
}

uint32_t VirtualDesktop::Pixel(int x, int y) const {
  return static_cast<const volatile uint32_t*>(screen_)[(stageTop + y) * kScreenSize.x + x] & 0xFFFFFF;
}

bool VirtualDesktop::AwaitPixel(int x, int y, uint32_t color) const {
  return Await([&] { return Pixel(x, y) == color; });
}

Point VirtualDesktop::WindowSize() {
  const std::string text = Run({"xdotool", "getwindowgeometry", mainWindow});
  Point size;
  std::sscanf(text.c_str() + text.rfind(' '), "%dx%d", &size.x, &size.y);
  return size;
}

bool VirtualDesktop::AwaitWindowSize(Point size) {
  return Await([&] { return WindowSize() == size; });
}

std::string VirtualDesktop::ActiveWindow() {
  const std::string id = Run({"xdotool", "getactivewindow"});
  return id.substr(0, id.find('\n'));
}

bool VirtualDesktop::AwaitDialog(std::string_view title) {
  return Await([&] {
    const std::string active = ActiveWindow();
    return active != mainWindow && Run({"xdotool", "getwindowname", active}) == std::string(title) + "\n";
  });
}

bool VirtualDesktop::AwaitMainWindow() {
  return Await([this] { return ActiveWindow() == mainWindow; });
}

void VirtualDesktop::Screenshot(const std::string& name) const {
  const char* folder = std::getenv("LIRRA_SCREENSHOTS");
  if (!folder) return;
  // A window is shown before it is drawn.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  PlatformFile::ReplaceContents(JoinPath(folder, name + ".png"),
                                EncodePng(kScreenSize.x, kScreenSize.y, {screen_, kScreenPixels}));
}

}  // namespace lirra
