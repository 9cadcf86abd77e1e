// The queue of questions for the user, and the built-in movie that puts the first of them on top of the
// stage. An answer only ever reaches the request that the movie was loaded for. The movie is unloaded in the
// next tick, never under its own script.
#pragma once

#include <deque>
#include <memory>

#include "foundation/geometry/point.h"
#include "foundation/values/script_value.h"

namespace lirra {

class PanelRequest;
class SettingsStore;
enum class PanelMode;
struct NativeCall;

class SettingsPanel {
 public:
  // In pixels of an unscaled display.
  static constexpr int kWidth = 215;
  static constexpr int kHeight = 138;

  SettingsPanel(Player& player, SettingsStore& store) : player_(player), store_(store) {}

  void Append(std::shared_ptr<PanelRequest> request);
  // Whatever shows comes back afterward. False when a download, or a request of the same mode, is in front.
  bool PutInFront(std::shared_ptr<PanelRequest> request);
  bool IsAsking(PanelMode mode) const;

  bool HasRequests() const { return !queue_.empty(); }
  bool IsShowing() const { return shown_ != nullptr; }
  bool CanShow() const;
  // Once a tick.
  void Service();
  // Centers it in the window, at its own size whatever the stage's.
  void Layout();
  void Close();

 private:
  static void AlertResponse(NativeCall& call);

  bool IsInFront(PanelMode mode) const;
  bool CanAppear() const;
  // The window pixel of its top left corner.
  Point CenteredOrigin() const;
  void TakeDown();
  void DropSettledRequests();
  void Show(std::shared_ptr<PanelRequest> request);

  Player& player_;
  SettingsStore& store_;
  std::deque<std::shared_ptr<PanelRequest>> queue_;
  std::shared_ptr<PanelRequest> shown_;  // The one whose movie is loaded, answered or not.
};

}  // namespace lirra
