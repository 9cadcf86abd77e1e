// Turns a tree of XML nodes back into text.
#pragma once

namespace lirra {

class ScriptString;
class XmlNode;

namespace Xml {

// Null when the text is too long. Converting an attribute's value may run any script.
ScriptString* Print(XmlNode& root);

}  // namespace Xml
}  // namespace lirra
