#include "stream/settings/settings_panel.h"

#include <algorithm>
#include <utility>

#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "player/player.h"
#include "render/display_object.h"
#include "script/interpreter/movie_context_guard.h"
#include "script/objects/native_call.h"
#include "stream/settings/panel_request.h"
#include "stream/settings/settings_manager.h"

namespace lirra {

void SettingsPanel::Append(std::shared_ptr<PanelRequest> request) { queue_.push_back(std::move(request)); }

bool SettingsPanel::PutInFront(std::shared_ptr<PanelRequest> request) {
  if (IsInFront(request->mode) || IsInFront(PanelMode::Download)) return false;
  if (shown_ && shown_->state == PanelRequest::State::Shown) shown_->state = PanelRequest::State::Displaced;
  queue_.push_front(std::move(request));
  return true;
}

bool SettingsPanel::IsAsking(PanelMode mode) const {
  return std::any_of(queue_.begin(), queue_.end(), [mode](const auto& request) {
    return request->mode == mode && request->state != PanelRequest::State::Answered;
  });
}

bool SettingsPanel::IsInFront(PanelMode mode) const {
  return HasRequests() && queue_.front()->mode == mode &&
         queue_.front()->state != PanelRequest::State::Answered;
}

bool SettingsPanel::CanShow() const { return CanAppear() && !IsInFront(PanelMode::Download); }

// The panel is made of scripts too.
bool SettingsPanel::CanAppear() const {
  const Point origin = CenteredOrigin();
  return !player_.GetClientRect().IsEmpty() && origin.x >= 0 && origin.y >= 0 && !player_.abortScripts;
}

Point SettingsPanel::CenteredOrigin() const {
  const Rect window = player_.GetClientRect();
  const double ratio = player_.view.pixelRatio;
  return {TruncateToInt32((window.Width() - kWidth * ratio) / 2),
          TruncateToInt32((window.Height() - kHeight * ratio) / 2)};
}

void SettingsPanel::Service() {
  if (!HasRequests()) return;
  if (shown_ && shown_->state != PanelRequest::State::Shown) TakeDown();
  if (shown_) return;
  const SecurityScope scope(player_, &player_.security->PlayerContext());
  DropSettledRequests();
  if (HasRequests() && CanAppear()) return Show(queue_.front());
  if (HasRequests()) {
    const std::shared_ptr<PanelRequest> request = queue_.front();
    queue_.pop_front();
    request->Answer(std::nullopt);
  }
  if (HasRequests()) return;
  player_.ResumeFocus();
  player_.UpdateCursor();
}

void SettingsPanel::TakeDown() {
  const std::shared_ptr<PanelRequest> request = std::exchange(shown_, nullptr);
  player_.UnloadLevel(kSettingsPanelLevel);
  player_.InvalidateDirtyRects();
  store_.Commit(&request->site);
  if (request->state == PanelRequest::State::Answered) std::erase(queue_, request);
  request->state = PanelRequest::State::Waiting;
}

// A handler may ask again at once, so only so many are looked at as there were.
void SettingsPanel::DropSettledRequests() {
  for (size_t left = queue_.size(); left > 0 && HasRequests(); --left) {
    const std::shared_ptr<PanelRequest> request = queue_.front();
    if (!request->IsSettled()) return;
    std::erase(queue_, request);
    request->FinishUnasked();
  }
}

void SettingsPanel::Show(std::shared_ptr<PanelRequest> request) {
  // The movie's focus handlers run here, and may put another request in front or end them all.
  player_.SuspendFocus();
  if (!HasRequests() || queue_.front() != request || request->IsSettled()) return;
  store_.WriteDefaults(&request->site);
  request->state = PanelRequest::State::Shown;
  shown_ = request;

  Movie& panel = LoadSettingsMovie(player_, kSettingsPanelLevel, SettingsPanelMovie());
  {
    const NativeCallScope scope(player_);
    const MovieContextGuard guard(player_, panel);
    player_.runFrames.Top()->version = static_cast<uint8_t>(panel.version);
    panel.scriptObject->Set("inputState", &request->NewInput());
    panel.scriptObject->Set("AlertResponse", player_.NewNativeFunction(AlertResponse, 0));
  }
  panel.GotoFrameAndStop(0);
  // Before its script measures any text.
  Layout();
  player_.RunActions();
  player_.InvalidateDirtyRects();
  player_.UpdateCursor();
}

void SettingsPanel::Layout() {
  const Movie* panel = shown_ ? player_.FindLevel(kSettingsPanelLevel) : nullptr;
  DisplayObject* root = panel ? panel->displayObject.Get() : nullptr;
  const Matrix device = root ? player_.display->GetDeviceMatrix() : Matrix();
  if (!root || device.GetA() == 0 || device.GetD() == 0) return;
  const Point origin = CenteredOrigin();
  const double pixelsPerTwip = player_.view.pixelRatio / kTwipsPerPixel;
  const Matrix placement =
      Matrix::FromFloat(pixelsPerTwip / device.GetA(), 0, 0, pixelsPerTwip / device.GetD(),
                        RoundFloatToInt32((origin.x - device.tx) / device.GetA()),
                        RoundFloatToInt32((origin.y - device.ty) / device.GetD()));
  root->Invalidate();
  root->matrix = device.isFloat ? placement : placement.AsFixed();
  player_.InvalidateDirtyRects();
}

void SettingsPanel::Close() {
  shown_.reset();
  queue_.clear();
  player_.UnloadLevel(kSettingsPanelLevel);
}

void SettingsPanel::AlertResponse(NativeCall& call) {
  SettingsPanel& panel = call.player.settingsManager->Panel();
  if (call.Arg(0).Chars() == u"layout") return panel.Layout();
  const std::shared_ptr<PanelRequest> request = panel.shown_;
  if (!request || request->state != PanelRequest::State::Shown) return;
  // Even when the answer has made a handler displace it.
  if (request->Answer(call.Arg(0))) request->state = PanelRequest::State::Answered;
}

}  // namespace lirra
