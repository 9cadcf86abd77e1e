// The properties through which scripts see XML nodes and documents. A class gets them with its first object.
#pragma once

#include <string_view>

#include "foundation/values/script_value.h"

namespace lirra::Xml {

void AddNodeProperties(ScriptObject& node);
void AddDocumentProperties(ScriptObject& document);
// What a script has stored under the name in the object's prototype, as a default for the whole class.
ScriptValue ClassSetting(const ScriptObject& object, std::string_view name);

}  // namespace lirra::Xml
