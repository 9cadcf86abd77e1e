// The hidden native class through which a trusted movie talks to programs on this machine.
#pragma once

namespace lirra {

struct NativeCall;

namespace LocalhostNative {

void Dispatch(NativeCall& call);

}  // namespace LocalhostNative
}  // namespace lirra
