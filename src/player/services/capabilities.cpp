// What the player tells movies about itself and the machine: as members of System.capabilities, and as one
// query text for servers. Movies parse both, so names, order and values are fixed.

#include <array>

#include "builtins/native_dispatch.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/native_call.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr std::string_view kPlayerType = "StandAlone";
constexpr std::string_view kManufacturer = "Corvantine Windows";
constexpr std::string_view kScreenColor = "color";
constexpr int kScreenDpi = 72;

struct Capability {
  std::string_view member;
  std::string_view key;
  bool value;
};

constexpr Capability kFeatures[] = {
    {"hasAudio", "A", true},
    {"hasStreamingAudio", "SA", true},
    {"hasStreamingVideo", "SV", true},
    {"hasEmbeddedVideo", "EV", true},
    {"hasMP3", "MP3", true},
    {"hasAudioEncoder", "AE", true},
    {"hasVideoEncoder", "VE", true},
    {"hasAccessibility", "ACC", false},
    {"hasPrinting", "PR", true},
    {"hasScreenPlayback", "SP", true},
    {"hasScreenBroadcast", "SB", false},
    {"isDebugger", "DEB", true},
};

std::array<Capability, 3> Restrictions(const PlayerConfig& config) {
  return {{{"avHardwareDisable", "AVD", config.avHardwareDisable},
           {"localFileReadDisable", "LFD", config.localFileReadDisable},
           {"windowlessDisable", "WD", config.windowlessDisable}}};
}

std::string ForQuery(std::string_view text) {
  std::string escaped;
  for (const char c : text) escaped += c == ' ' ? "%20" : c == ',' ? "%2C" : std::string(1, c);
  return escaped;
}

void FillCapabilities(Player& player, ScriptObject& object) {
  object.Set("serverString", player.capabilitiesQuery);
  object.Set("version", kPlayerVersion);
  for (const Capability& feature : kFeatures) object.Set(feature.member, feature.value);
  object.Set("playerType", kPlayerType);
  for (const Capability& restriction : Restrictions(player.settings.config)) {
    object.Set(restriction.member, restriction.value);
  }

  const SystemFacts system = player.GetSystemFacts(player.rootMovie->ContentVersion());
  object.Set("manufacturer", kManufacturer);
  object.Set("screenResolutionX", system.screenWidth);
  object.Set("screenResolutionY", system.screenHeight);
  object.Set("screenDPI", kScreenDpi);
  object.Set("screenColor", kScreenColor);
  object.Set("pixelAspectRatio", 1);
  object.Set("os", system.operatingSystem);
  object.Set("language", system.language);
  object.Set("hasIME", system.hasInputMethod);
}

}  // namespace

SystemFacts Player::GetSystemFacts(int) {
  return {1024, 768, std::string(kOperatingSystemName), "en", false};
}

void Player::BuildCapabilitiesQuery() {
  const SystemFacts system = GetSystemFacts(rootMovie->ContentVersion());
  StrBuf query;
  for (const Capability& feature : kFeatures) query.AppendFormat("%s=%b&", feature.key, feature.value);
  query.AppendFormat("V=%s&M=%s&R=%dx%d&DP=%d&COL=%s&AR=1.0&OS=%s&L=%s&IME=%b&PT=%s",
                     ForQuery(kPlayerVersion), ForQuery(kManufacturer), system.screenWidth,
                     system.screenHeight, kScreenDpi, kScreenColor, ForQuery(system.operatingSystem),
                     system.language, system.hasInputMethod, kPlayerType);
  for (const Capability& restriction : Restrictions(settings.config)) {
    query.AppendFormat("&%s=%b", restriction.key, restriction.value);
  }
  capabilitiesQuery = query.Take();
}

void NativeCapabilities(NativeCall& call) {
  if (ScriptObject* object = call.Arg(0).ObjectOrNull()) FillCapabilities(call.player, *object);
}

}  // namespace lirra
