// While a movie's code runs, the player's current context is that movie's. Native code that calls into
// script, or needs other rights for a moment, says so with one of these scopes; each puts back what it
// found when it ends.
#pragma once

namespace lirra {

class Player;
class ScriptObject;
class SecurityContext;

class SecurityScope {
 public:
  // Enters nothing yet.
  explicit SecurityScope(Player& player) : player_(player) {}
  SecurityScope(Player& player, SecurityContext* context) : player_(player) { Enter(context); }
  // Enters the context that owns the object, if there is one.
  static SecurityScope FromObject(Player& player, const ScriptObject* object);
  ~SecurityScope() { Release(); }
  SecurityScope(const SecurityScope&) = delete;
  SecurityScope& operator=(const SecurityScope&) = delete;

  void Enter(SecurityContext* context);
  void Release() {
    if (entered_) Restore();
  }

 private:
  void Restore();

  Player& player_;
  SecurityContext* savedCurrent_ = nullptr;
  SecurityContext* savedCaller_ = nullptr;
  bool entered_ = false;
};

// The player's own rights and a run frame of their own, for a native object that is about to call script.
class NativeCallScope {
 public:
  explicit NativeCallScope(Player& player);
  ~NativeCallScope();

 private:
  Player& player_;
  SecurityScope scope_;
  int frameDepth_;
};

class NoSecurityContextScope {
 public:
  explicit NoSecurityContextScope(Player& player);
  ~NoSecurityContextScope();
  NoSecurityContextScope(const NoSecurityContextScope&) = delete;
  NoSecurityContextScope& operator=(const NoSecurityContextScope&) = delete;

 private:
  Player& player_;
  SecurityContext* saved_;
};

// Probing checks run with the warnings, or the local-security prompt, switched off.
class SecuritySwitchScope {
 public:
  ~SecuritySwitchScope() { switch_ = saved_; }
  SecuritySwitchScope(const SecuritySwitchScope&) = delete;
  SecuritySwitchScope& operator=(const SecuritySwitchScope&) = delete;

 protected:
  SecuritySwitchScope(bool& flag, bool value) : switch_(flag), saved_(flag) { flag = value; }

 private:
  bool& switch_;
  bool saved_;
};

struct SecurityWarningScope : SecuritySwitchScope {
  SecurityWarningScope(Player& player, bool enabled);
};

struct SecurityPromptScope : SecuritySwitchScope {
  SecurityPromptScope(Player& player, bool enabled);
};

}  // namespace lirra
