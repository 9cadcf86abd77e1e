#include "movie_builder/button.h"

#include <utility>

namespace lirra::build {

Button& Button::Show(uint8_t states, Id character, Look look) {
  records_.push_back({states, character, std::move(look)});
  return *this;
}

Button& Button::On(uint16_t conditions, Code code) {
  handlers_.push_back({conditions, std::move(code)});
  return *this;
}

Button& Button::TrackAsMenu() {
  tracksAsMenu_ = true;
  return *this;
}

Writer Button::Records() const {
  Writer out;
  int layer = 0;
  for (const auto& [states, character, look] : records_) {
    out.Flags({false, false, look.blendMode.has_value(), !look.filters.empty()}).Bits(4, states);
    out.U16(character).U16(++layer).Put(look.matrix);
    if (tag_ == TagCode::Button34) out.Put(look.colorTransform, true);
    if (!look.filters.empty()) WriteFilters(out, look.filters);
    if (look.blendMode) out.U8(*look.blendMode);
  }
  return out.U8(0);
}

void Button::Write(Writer& out) const {
  const Writer records = Records();
  if (tag_ == TagCode::Button) {
    out.Append(records).Script(handlers_.empty() ? Code("") : handlers_.front().code);
    return;
  }
  out.U8(tracksAsMenu_).U16(handlers_.empty() ? 0 : sizeof(uint16_t) + records.Size()).Append(records);
  for (const Handler& handler : handlers_) {
    Writer record(out.Version());
    record.U16(handler.conditions).Script(handler.code);
    out.U16(&handler == &handlers_.back() ? 0 : sizeof(uint16_t) + record.Size()).Append(record);
  }
}

}  // namespace lirra::build
