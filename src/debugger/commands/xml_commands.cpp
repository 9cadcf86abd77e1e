// The same commands as one XML tag each, such as <TOGGLE ID="LOOP"/>, for a host that drives the session.
#include "builtins/xml/xml_tokenizer.h"
#include "debugger/commands/playback.h"
#include "debugger/debugger_client.h"
#include "debugger/inspection/focus_properties.h"
#include "debugger/inspection/inspector.h"
#include "foundation/text/c_str.h"
#include "player/player.h"

namespace lirra {
namespace {

int32_t IntAttribute(const XmlTag& tag, std::string_view name) {
  return tag.GetAttributeInt(name).value_or(0);
}

std::optional<ScriptValue> ValueAttributes(Player& player, const XmlTag& tag) {
  const auto type = tag.GetAttribute("TYPE");
  const auto value = tag.GetAttribute("VALUE");
  return type && value ? std::optional(Inspector::ParseValue(player, *type, *value)) : std::nullopt;
}

void ToggleByName(Player& player, std::string_view name) {
  if (CStr::EqualsNoCase(name, "PLAY")) return Playback::TogglePlay(player);
  if (CStr::EqualsNoCase(name, "LOOP")) return Playback::ToggleLoop(player);
  if (CStr::EqualsNoCase(name, "HIGHQUALITY")) return Playback::ToggleHighQuality(player);
}

}  // namespace

void DebuggerClient::HandleXmlCommand(std::string_view text) {
  XmlTag tag;
  XmlTokenizer tokenizer(text,
                         {.version = player.CurrentContentVersion(), .useCodepage = player.UseCodepage()});
  if (tokenizer.NextToken(tag) != XmlStatus::Ok || tag.kind != XmlTokenKind::Tag) return;

  const std::string command = CStr::ToUpperAscii(tag.name);
  if (command == "EXIT") return Disconnect();
  if (command == "ZOOMIN") return player.ZoomAtPoint(kZoomInFactor);
  if (command == "ZOOMOUT") return player.ZoomAtPoint(kZoomOutFactor);
  if (command == "ZOOM100") return player.ViewActualSize();
  if (command == "HOME") return player.ViewShowAll();
  if (command == "FORWARD") return Playback::StepFrames(player, 1);
  if (command == "BACK") return Playback::StepFrames(player, -1);
  if (command == "REWIND") return player.GotoFrameAndRefresh(0);
  if (command == "PRINT") return Playback::Print(player);
  if (command == "TOGGLE") return ToggleByName(player, tag.GetAttribute("ID").value_or(""));
  if (command == "SETFOCUS") return focus_->SetObject(IntAttribute(tag, "OBJECT"));
  if (const auto quality = tag.GetAttribute("VALUE"); quality && command == "SETQUALITY")
    return player.SetQualityByName(*quality);

  const std::optional<ScriptValue> value = ValueAttributes(player, tag);
  if (value && command == "SETPROPERTY") return focus_->Set(IntAttribute(tag, "ID"), *value);
  if (const auto name = tag.GetAttribute("NAME"); value && name && command == "SETVARIABLE")
    Inspector::SetVariable(*this, IntAttribute(tag, "OBJECT"), *name, *value);
}

}  // namespace lirra
