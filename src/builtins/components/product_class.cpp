// The natives of System.Product, through which a movie deals with an add-on component.

#include <memory>

#include "builtins/components/component_manager.h"
#include "builtins/native_dispatch.h"
#include "builtins/product_download.h"
#include "foundation/text/c_str.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/native_call.h"
#include "stream/settings/settings_manager.h"

namespace lirra {
namespace {

enum class ProductMethod { IsRunning, IsInstalled, Launch, Download, InstalledVersion };

bool BeginProductDownload(NativeCall& call) {
  Player& player = call.player;
  const auto textOrEmpty = [&call](int i) { return call.Arg(i).IsString() ? call.Text(i) : std::string(); };
  ScriptObject* listener = call.Object(0);
  const std::string name = CStr::ToLowerAscii(textOrEmpty(1));
  if (!listener || !ComponentManager::IsValidName(name)) return false;
  if (player.settings.config.disableProductDownload || player.productDownload) return false;
  player.productDownload = std::make_unique<ProductDownload>(player, *listener, name, textOrEmpty(2));
  if (player.settingsManager->QueueModalPanel()) return true;
  player.productDownload.reset();
  return false;
}

}  // namespace

void NativeProduct(NativeCall& call) {
  using enum ProductMethod;
  const auto method = call.Method<ProductMethod>();
  if (method == Download) return call.Return(BeginProductDownload(call));
  const std::string name = call.Text(0);
  const bool valid = ComponentManager::IsValidName(name);
  switch (method) {
    case IsRunning: return call.Return(valid && ComponentManager::IsRunning(name));
    case IsInstalled: return call.Return(valid && ComponentManager::IsInstalled(name));
    case Launch: return call.Return(valid && ComponentManager::Launch(name));
    case InstalledVersion:
      if (const auto version = valid ? ComponentManager::InstalledVersion(name) : std::nullopt)
        call.Return(*version);
      return;
    default: return;
  }
}

}  // namespace lirra
