// The headers with which a script's object is posted. Whatever the script gives, each pair stays on its one
// line, and none of them is among those that steer the connection or describe the body's length.
#pragma once

#include <string>
#include <string_view>

namespace lirra {

class ScriptObject;

namespace RequestHeaders {

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

// The content type, then CR LF and a line for each further header: from "contentType" and "_customHeaders".
std::string BlockFor(ScriptObject& sender);

}  // namespace RequestHeaders
}  // namespace lirra
