// The characters that HTML text in a field spells by name, when it is read and when it is written.
#pragma once

#include "builtins/xml/xml_entities.h"

namespace lirra {

inline constexpr XmlEntity kHtmlEntities[] = {{'&', "amp"}, {'"', "quot"}, {'\'', "apos"},
                                              {'<', "lt"},  {'>', "gt"},   {'\xA0', "nbsp"}};

}  // namespace lirra
