// What a network load puts on the wire.
#pragma once

#include <optional>

#include "net/http/http_transfer.h"

namespace lirra {

class LoadStream;

// The request borrows the stream's body. Nothing when the path cannot be written in the system code page.
std::optional<HttpTransfer::Request> RequestFormOf(const LoadStream& stream, int version);

}  // namespace lirra
