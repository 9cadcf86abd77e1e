// The native methods of Object, Function and the broadcasters.
#pragma once

namespace lirra {

class Player;
class ScriptObject;

// The function behind the global "Object", and likewise "Function".
ScriptObject* NewRootConstructor(Player& player);

}  // namespace lirra
