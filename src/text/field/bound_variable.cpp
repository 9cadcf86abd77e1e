#include <utility>

#include "foundation/text/c_str.h"
#include "net/security/security_scope.h"
#include "player/actions/run_frame.h"
#include "player/movie/timeline.h"
#include "player/player.h"
#include "render/display_object.h"
#include "text/text_field.h"

namespace lirra {
namespace {

// Variables are looked up under the rules of the field's content version, whatever code is running.
class FieldRunFrame {
 public:
  explicit FieldRunFrame(const TextField& field)
      : player_(field.GetPlayer()), depth_(player_.runFrames.Depth()) {
    player_.PushRunFrame().version = static_cast<uint8_t>(field.ContentVersion());
  }
  ~FieldRunFrame() { player_.PopRunFrames(depth_); }
  FieldRunFrame(const FieldRunFrame&) = delete;
  FieldRunFrame& operator=(const FieldRunFrame&) = delete;

 private:
  Player& player_;
  const int depth_;
};

std::optional<std::string> ReadFieldVariable(const TextField& field, std::string_view path) {
  const FieldRunFrame frame(field);
  return field.GetPlayer().GetVariableTextByName(nullptr, path);
}

}  // namespace

void TextField::UnbindVariable() {
  if (!variablePath_.empty()) player_.bindings.Unbind(variablePath_, *this);
  variablePath_.clear();
}

void TextField::SetVariableName(std::string_view name) {
  variableName_ = name;
  BindVariable();
}

void TextField::BindVariable() {
  Timeline* scope = object_ && !variableName_.empty() ? object_->ScopeMovie() : nullptr;
  const std::string path = scope ? player_.AbsoluteVariablePath(scope, std::string(variableName_)) : "";
  UnbindVariable();
  if (!object_) return;
  variablePath_ = path;
  if (!path.empty()) {
    player_.bindings.Bind(path, *this);
    player_.variableCache.NoteChange();
  }
  // The first time, the placement decides when the field gets its text.
  if (std::exchange(wasBound_, true)) SyncVariable();
}

void TextField::SyncVariable() {
  if (!object_ || syncing_) return;
  const SecurityScope scope(player_, Context());
  syncing_ = true;
  TakeVariableOrInitialText();
  syncing_ = false;
  RestoreFocus();
}

void TextField::TakeVariableOrInitialText() {
  const std::string path = variablePath_;
  if (!path.empty()) {
    if (const std::optional<std::string> value = ReadFieldVariable(*this, path))
      return ShowSyncedText(*value);
  }
  if (!definition_.initialText) return;
  const std::string text = *definition_.initialText;
  ShowSyncedText(text);
  if (!object_) return;
  if (!path.empty()) {
    const FieldRunFrame frame(*this);
    player_.SetVariableText(nullptr, path, text);
  } else if (object_->Name().IsAtom()) {
    // Scripts can reach the field, and what they put into it must stay.
    definition_.initialText.reset();
  }
}

// HTML seldom reads back as it was written, so SetText alone would parse the same value at every
// synchronization.
void TextField::ShowSyncedText(const std::string& text) {
  const uint64_t before = storage_.Revision();
  if (synced_ && synced_->revision == before && synced_->html == options.html && synced_->text == text)
    return;
  SetText(text, true);
  synced_ = {text, storage_.Revision(), options.html};
  if (storage_.Revision() != before) MarkChanged();
}

void TextField::PushVariable() {
  if (variablePath_.empty()) return;
  const SecurityScope scope(player_, Context());
  player_.SetVariableText(object_->ScopeMovie(), std::string(variablePath_), GetText());
}

void TextField::RestoreFocus() {
  const FocusTextState& saved = player_.focusText;
  if (!object_ || !saved.Names(*object_) || !CStr::EqualsNoCase(saved.variablePath, variablePath_)) return;
  anchor_ = std::min(saved.anchor, Length());
  caret_ = std::min(saved.caret, Length());
  mouse_.selecting = saved.mouseSelecting;
  SetHScroll(saved.hscroll);
  SetScrollLine(saved.scrollLine);
  player_.focus.textFocus = object_.Get();
}

}  // namespace lirra
