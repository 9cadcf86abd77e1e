// One call between movies, as it lies in the shared block: this head in AMF0 values, and then the arguments,
// the last one first. Each protocol adds to what the sender says of itself, and the receiver's decides what
// is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "net/security/sandbox_type.h"

namespace lirra {

class AmfWriter;
class ByteReader;
class ScriptObject;

struct LocalCall {
  // What an object says of itself to a receiver of the protocol.
  static LocalCall From(const ScriptObject& sender, int protocol);
  // The connection that a message is for, if it begins with a name.
  static std::optional<std::string> ReadConnectionName(ByteReader& bytes);
  // Nothing for a damaged head. No script runs.
  static std::optional<LocalCall> Read(ByteReader& bytes);
  void Write(AmfWriter& writer) const;

  // Asks the receiver whether it takes calls from this sender and, if so, calls its method with the
  // arguments.
  void Deliver(ScriptObject& receiver, std::span<const uint8_t> arguments) const;

  int protocol = 1;
  std::string connection;
  std::string domain;
  std::string method;

  // From protocol 2.
  bool usesExactDomains = false;
  bool secure = true;

  // From protocol 3.
  SandboxType sandbox = SandboxType::Remote;
  int version = 0;
  std::string url;  // Only of a movie that may read local files.
};

// "localhost" for the objects of a local movie; else its host, or without `exact` its site.
std::string ConnectionDomainOf(const ScriptObject& object, bool exact);
// An object without a movie does too.
bool UsesExactDomains(const ScriptObject& object);

}  // namespace lirra
