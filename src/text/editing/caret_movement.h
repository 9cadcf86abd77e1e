// Where the keys that move the caret take it, and what counts as a word for them and for a double click.
#pragma once

#include <optional>

#include "text/storage/text_storage.h"

namespace lirra {

class TextField;
struct KeyEvent;

namespace CaretMovement {

// Nothing for a key that does not move the caret. The page keys also scroll the field.
std::optional<int> Destination(TextField& field, const KeyEvent& key);
TextRange WordAround(const TextField& field, int index);

}  // namespace CaretMovement
}  // namespace lirra
