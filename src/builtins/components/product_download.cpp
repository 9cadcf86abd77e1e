#include "builtins/product_download.h"

#include <algorithm>
#include <utility>

#include "builtins/components/component_manager.h"
#include "foundation/tasks/io_task_registry.h"
#include "foundation/text/c_str.h"
#include "net/loads/load_stream.h"
#include "net/security/security_scope.h"
#include "net/url/url.h"
#include "platform/platform_file.h"
#include "platform/platform_paths.h"
#include "player/loading/load_request.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/script_object.h"

namespace lirra {
namespace {

constexpr int kDownloadPanelMode = 3;
constexpr int kOutcomeComplete = 0;
constexpr int kOutcomeCancelled = 1;
constexpr int kOutcomeUnknown = 4;

// Files in the administrator's folder by which the panel's handling of trouble can be tried out.
struct FaultSwitches {
  static bool IsOn(std::string_view name) {
    return PlatformFile::Exists(JoinPath(PlatformPaths::Current().system, name));
  }
  static const FaultSwitches& Get() {
    static const FaultSwitches switches;
    return switches;
  }

  bool writeFails = IsOn("QAHook_StreamWriteFail");
  bool slowsDown = IsOn("QAHook_SlowDownStream");
  bool transferFails = IsOn("QAHook_StreamFail");
};

int64_t SlowedPosition(int64_t received) {
  constexpr int64_t kBytesPerPoll = 1000;
  static int64_t position = 0;
  return position = std::clamp(received, position, position + kBytesPerPoll);
}

std::string_view LastTwoLabels(std::string_view host) {
  const size_t dot = host.substr(0, host.rfind('.')).rfind('.');
  return dot == host.npos ? host : host.substr(dot + 1);
}

// The administrator may choose among the maker's servers, but no others.
std::string DownloadBaseFor(const PlayerConfig& config, std::string_view name) {
  const std::string chosen = config.ProductDownloadUrl(name).value_or("");
  const bool isMakers = CStr::StartsWithNoCase(chosen, "https://") &&
                        CStr::EqualsNoCase(LastTwoLabels(Url(chosen).host),
                                           LastTwoLabels(Url(config.productDownloadEndpoint).host));
  return isMakers ? chosen : config.productDownloadEndpoint;
}

}  // namespace

ProductDownload::ProductDownload(Player& player, ScriptObject& listener, std::string name,
                                 std::string parameter)
    : player_(player), listener_(&listener), name_(std::move(name)), parameter_(std::move(parameter)) {}

ProductDownload::~ProductDownload() { AbandonTransfer(); }

std::string ProductDownload::DownloadUrl() const {
  const std::string base = DownloadBaseFor(player_.settings.config, name_);
  player_.BuildCapabilitiesQuery();
  return base + (base.find('?') == base.npos ? '?' : '&') + "product=" + name_ + "&signed=true&" +
         player_.capabilitiesQuery;
}

ScriptObject& ProductDownload::NewPanelInput() {
  ScriptObject* parameters = player_.NewObjectOfClass("Object");
  parameters->Set("name", name_);
  parameters->Set("url", DownloadUrl());
  parameters->Set("domain", Url(player_.settings.config.productDownloadEndpoint).host);
  parameters->Set("param", parameter_);
  parameters->Set("mode", kDownloadPanelMode);
  return *parameters;
}

bool ProductDownload::HandlePanelCall(std::optional<ScriptValue> response) {
  ScriptObject* order = response ? response->ObjectOrNull() : nullptr;
  if (!order) {
    if (!response) ReportOutcome(kOutcomeUnknown);
    if (response && response->IsNumber()) ReportOutcome(response->ToInt32(player_));
    return true;
  }
  if (order->GetOwn("start")) {
    StartTransfer();
  } else if (order->GetOwn("finish")) {
    order->Set("error", Install());
  } else {
    ReportProgress(*order);
  }
  return false;
}

void ProductDownload::StartTransfer() {
  AbandonTransfer();
  data.Reset();
  bytesReceived = expectedTotal = 0;
  LoadRequest request;
  request.url = DownloadUrl() + "&what=appl";
  request.kind.raw = true;
  request.targetObject = player_.NewObject();
  if (const LoadStream* stream = player_.DispatchUrlRequest(request, nullptr)) {
    transfer_ = stream->Id();
  } else if (data.empty()) {
    Fail();
  }
}

// Or else its bytes would arrive in the next download, and be installed under that one's name.
void ProductDownload::AbandonTransfer() {
  if (!transfer_) return;
  if (IoTask* stream = player_.settings.IoTasks().FindLive(*transfer_)) stream->Detach();
  transfer_.reset();
}

void ProductDownload::ReportProgress(ScriptObject& poll) const {
  const FaultSwitches& faults = FaultSwitches::Get();
  const bool fails = faults.transferFails && !faults.slowsDown;
  // The panel installs as soon as all is there, but the load hands the bytes over only when it has ended.
  const bool awaitsEnd = data.empty() && expectedTotal > 0;
  const int64_t received = awaitsEnd ? std::min(bytesReceived, expectedTotal - 1) : bytesReceived;
  const int64_t position = fails ? -1 : faults.slowsDown ? SlowedPosition(received) : received;
  const int64_t length = fails ? -1 : expectedTotal;
  poll.Set("position", position);
  poll.Set("length", length);
}

int ProductDownload::Install() const {
  if (FaultSwitches::Get().writeFails) return static_cast<int>(InstallResult::NotWritten);
  if (bytesReceived != expectedTotal || data.empty()) return static_cast<int>(InstallResult::Incomplete);
  return static_cast<int>(ComponentManager::Install(name_, data.Span(), player_.settings.config));
}

void ProductDownload::ReportOutcome(int outcome) const {
  ScriptObject* listener = listener_.Get();
  if (!listener) return;
  const SecurityScope scope = SecurityScope::FromObject(player_, listener);
  ScriptObject* status = player_.NewObjectOfClass("Object");
  status->Set("code", outcome == kOutcomeComplete    ? "Download.Complete"
                      : outcome == kOutcomeCancelled ? "Download.Cancelled"
                                                     : "Download.Failed");
  status->Set("level", outcome);
  player_.InvokeHandler(*listener, "onStatus", {ScriptValue::FromObject(status)});
}

}  // namespace lirra
