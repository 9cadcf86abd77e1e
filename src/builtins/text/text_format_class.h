// TextFormat: the script class around a ScriptTextFormat. A property that is unset reads as null.
#pragma once

namespace lirra {

class ScriptObject;
class ScriptTextFormat;

// Makes the object a TextFormat in which nothing is set.
ScriptTextFormat& SetUpTextFormat(ScriptObject& object);

}  // namespace lirra
