// Operations that are declared and called, but not built yet.

#include "text/script_text_format.h"

namespace lirra {

void ScriptTextFormat::ApplyToFormat(TextFormat&, int) const {}
void ScriptTextFormat::ApplyToParagraph(ParagraphFormat&) const {}

}  // namespace lirra
