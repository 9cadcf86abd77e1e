#include "stream/settings/settings_store.h"

#include <utility>

#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "script/interpreter/movie_context_guard.h"
#include "script/objects/running_rules.h"

namespace lirra {
namespace {

constexpr int kDefaultGain = 50;
constexpr int kDefaultLimitKb = 100;

}  // namespace

// Lifts whatever would keep a script from running at once, on this thread.
class SettingsStore::UnhinderedScripts {
 public:
  explicit UnhinderedScripts(Player& player)
      : player_(player),
        wasAborted_(player.abortScripts.exchange(false)),
        wasStarted_(std::exchange(player.frame.rootMovieStarted, true)),
        wasQuiet_(std::exchange(player.quiet, true)) {}
  ~UnhinderedScripts() {
    if (wasAborted_) player_.abortScripts = true;
    player_.frame.rootMovieStarted = wasStarted_;
    player_.quiet = wasQuiet_;
  }

 private:
  Player& player_;
  const bool wasAborted_;
  const bool wasStarted_;
  const bool wasQuiet_;
};

Movie& LoadSettingsMovie(Player& player, int level, std::span<const uint8_t> file) {
  Movie& movie = *player.GetOrCreateLevel(level, false, true);
  movie.url = player.security->PlayerContext().url;
  movie.load.isBuiltIn = true;
  movie.ReceiveMovieData(file);
  movie.flags.playing = false;
  return movie;
}

// While one lives, the store's functions can be called, and values are made and read by its rules.
class SettingsStore::Session {
 public:
  explicit Session(Player& player)
      : player_(player), unhindered_(player), scope_(player), movie_(EnsureLoaded()), guard_(player, movie_) {
    player.runFrames.Top()->version = Running::kNewestVersion;
  }

  ScriptValue Get(SecurityContext* site, std::string_view name) {
    return Call("GetSetting", {Domain(site), MakeValue(player_, name)});
  }
  template <typename Value>
  void Set(SecurityContext* site, std::string_view name, const Value& value, bool override = true) {
    Call("SetSetting", {Domain(site), MakeValue(player_, name), MakeValue(player_, value),
                        ScriptValue::FromBool(override)});
  }
  template <typename Value>
  void SetDefault(SecurityContext* site, std::string_view name, const Value& value) {
    Set(site, name, value, false);
  }
  void Commit(SecurityContext* site) { Call("Commit", {Domain(site)}); }

 private:
  Movie& EnsureLoaded() {
    if (Movie* loaded = player_.FindLevel(kSettingsStoreLevel)) return *loaded;
    Movie& movie = LoadSettingsMovie(player_, kSettingsStoreLevel, SettingsStoreMovie());
    player_.display->clips.Remove(movie);  // It has no frames to play and no events to hear.
    player_.GetGlobalObject();
    player_.RunBuiltinLibraryFrame(movie);
    return movie;
  }
  ScriptValue Domain(SecurityContext* site) {
    return site ? MakeValue(player_, DomainOf(*site)) : ScriptValue::Null();
  }
  ScriptValue Call(std::string_view function, CallArguments arguments) {
    return player_.Invoke(*movie_.scriptObject, function, arguments);
  }

  Player& player_;
  const UnhinderedScripts unhindered_;
  const NativeCallScope scope_;
  Movie& movie_;
  const MovieContextGuard guard_;
};

bool SettingsStore::GetBool(std::string_view name, SecurityContext* site) {
  Session session(player_);
  return player_.ValueToBoolean(Read(session, name, site));
}

int32_t SettingsStore::GetInt(std::string_view name, SecurityContext* site) {
  Session session(player_);
  return Read(session, name, site).ToInt32(player_);
}

std::string SettingsStore::GetText(std::string_view name) {
  Session session(player_);
  return player_.ValueToText(Read(session, name, nullptr));
}

std::vector<std::string> SettingsStore::GetMemberNames(std::string_view name) {
  Session session(player_);
  std::vector<std::string> names;
  if (const ScriptObject* object = Read(session, name, nullptr).ObjectOrNull()) {
    object->ForEachSlot([&](const PropertySlot& slot) {
      if (!slot.Has(SlotFlags::DontEnum)) names.push_back(slot.Name().ToUtf8());
    });
  }
  return names;
}

void SettingsStore::SetBool(std::string_view name, bool value, SecurityContext* site) {
  Session(player_).Set(site, name, value);
}

void SettingsStore::SetNumber(std::string_view name, double value) {
  Session(player_).Set(nullptr, name, value);
}

void SettingsStore::SetText(std::string_view name, std::string_view value) {
  Session(player_).Set(nullptr, name, value);
}

void SettingsStore::WriteDefaults(SecurityContext* site) {
  Session session(player_);
  WriteDefaults(session, site);
}

void SettingsStore::Commit(SecurityContext* site) { Session(player_).Commit(site); }

void SettingsStore::Unload() {
  player_.UnloadLevel(kSettingsStoreLevel);
  globalDefaultsWritten_ = oneTimePermissionEnded_ = false;
}

std::string SettingsStore::DomainOf(SecurityContext& site) { return site.DomainText(site.url, false); }

SecurityContext* SettingsStore::RootSite() const { return player_.rootMovie->Context(); }

ScriptValue SettingsStore::Read(Session& session, std::string_view name, SecurityContext* site) {
  WriteDefaults(session, site);
  return session.Get(site, name);
}

void SettingsStore::WriteDefaults(Session& session, SecurityContext* site) {
  // Nothing removes a setting, so once is enough for as long as the movie stays.
  if (!globalDefaultsWritten_) {
    session.SetDefault(nullptr, "gain", kDefaultGain);
    session.SetDefault(nullptr, "defaultklimit", kDefaultLimitKb);
    for (const char* name : {"defaultmicrophone", "defaultcamera"}) session.SetDefault(nullptr, name, "");
    for (const char* name :
         {"echosuppression", "defaultalways", "windowlessDisable", "crossdomainAllow", "crossdomainAlways"})
      session.SetDefault(nullptr, name, false);
    session.SetDefault(nullptr, "allowThirdPartyLSOAccess", true);
    session.SetDefault(nullptr, "trustedPaths", player_.NewObjectOfClass("Object"));
    globalDefaultsWritten_ = true;
  }
  if (!site) return;

  SecurityContext* root = RootSite();
  if (root && !std::exchange(oneTimePermissionEnded_, true) &&
      player_.ValueToBoolean(session.Get(root, "allow")) &&
      !player_.ValueToBoolean(session.Get(root, "always")))
    session.Set(root, "allow", false);
  session.SetDefault(site, "allow", false);
  session.SetDefault(site, "always", session.Get(nullptr, "defaultalways"));
  session.SetDefault(site, "klimit", session.Get(nullptr, "defaultklimit"));
}

}  // namespace lirra
