// One reason to show the settings panel: the page that it opens, and what the user's answer brings about.
// Everything here is called with the player's own rights in force.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "foundation/memory.h"
#include "foundation/values/script_value.h"

namespace lirra {

class SecurityContext;

// The panel is told these numbers.
enum class PanelMode { Settings = 0, Storage = 1, Privacy = 2, Download = 3, LegacyDomain = 5 };
// The values of the setting "panel". Help is a page in the browser.
enum class SettingsPage { Privacy, Storage, Microphone, Camera, Help };

class PanelRequest : public Pooled {
 public:
  enum class State { Waiting, Shown, Answered, Displaced };

  virtual ~PanelRequest() = default;

  // Whether the settings have made the question needless while it waited.
  virtual bool IsSettled() { return false; }
  virtual void FinishUnasked() {}
  // The panel's "inputState".
  virtual ScriptObject& NewInput() = 0;
  // Without a response there was no room for the panel. True when the panel is to go.
  virtual bool Answer(std::optional<ScriptValue> response) = 0;

  const PanelMode mode;
  SecurityContext& site;
  State state = State::Waiting;

 protected:
  PanelRequest(PanelMode panelMode, SecurityContext& context);

  // With the mode, and the domain that the page is about.
  ScriptObject& NewInputFor(const std::string& domain) const;
  int64_t SiteUsage() const;

  Player& player_;
};

class SettingsRequest final : public PanelRequest {
 public:
  explicit SettingsRequest(SecurityContext& root) : PanelRequest(PanelMode::Settings, root) {}

  ScriptObject& NewInput() override;
  bool Answer(std::optional<ScriptValue> response) override;

 private:
  void EnforceStorageLimit();
};

class StorageRequest final : public PanelRequest {
 public:
  StorageRequest(SecurityContext& context, int64_t bytes, int32_t objectSerial)
      : PanelRequest(PanelMode::Storage, context), bytes_(bytes), objectSerial_(objectSerial) {}

  bool IsSettled() override;
  void FinishUnasked() override;
  ScriptObject& NewInput() override;
  bool Answer(std::optional<ScriptValue> response) override;

 private:
  const int64_t bytes_;
  const int32_t objectSerial_;
};

class PrivacyRequest final : public PanelRequest {
 public:
  explicit PrivacyRequest(SecurityContext& root) : PanelRequest(PanelMode::Privacy, root) {}

  bool IsSettled() override;
  ScriptObject& NewInput() override;
  bool Answer(std::optional<ScriptValue> response) override;
};

// For the player's ProductDownload.
class DownloadRequest final : public PanelRequest {
 public:
  explicit DownloadRequest(SecurityContext& root) : PanelRequest(PanelMode::Download, root) {}

  bool IsSettled() override;
  ScriptObject& NewInput() override;
  bool Answer(std::optional<ScriptValue> response) override;
};

class LegacyDomainRequest final : public PanelRequest {
 public:
  LegacyDomainRequest(SecurityContext& context, std::string accessor, std::string provider)
      : PanelRequest(PanelMode::LegacyDomain, context),
        accessor_(std::move(accessor)),
        provider_(std::move(provider)) {}

  bool IsSettled() override;
  void FinishUnasked() override;
  ScriptObject& NewInput() override;
  bool Answer(std::optional<ScriptValue> response) override;

 private:
  const std::string accessor_;
  const std::string provider_;
};

}  // namespace lirra
