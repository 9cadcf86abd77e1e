// What the player tells movies about itself and the machine: as members of System.capabilities, and as one
// query text for servers. Movies parse both, so names, order and values are fixed.
#pragma once

namespace lirra {

class Player;
class ScriptObject;
struct NativeCall;

namespace Capabilities {

void Fill(Player& player, ScriptObject& object);
void NativeDispatch(NativeCall& call);

}  // namespace Capabilities
}  // namespace lirra
