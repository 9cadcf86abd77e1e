#include "builtins/local_connection/connection_name_list.h"

#include <algorithm>
#include <string>

#include "foundation/text/c_str.h"

namespace lirra {
namespace {

constexpr std::string_view kMarkerStart = "::";
constexpr std::string_view kOwnMarker = "::3";

}  // namespace

std::string_view ConnectionNameList::TextAt(size_t offset) const {
  const std::string_view rest(room_.data() + offset, room_.size() - offset);
  const size_t end = rest.find('\0');
  return rest.substr(0, end == rest.npos ? 0 : end);
}

auto ConnectionNameList::EntryAt(size_t offset) const -> Entry {
  Entry entry{offset, offset, TextAt(offset)};
  if (entry.name.empty()) return entry;
  entry.end += entry.name.size() + 1;
  const std::string_view marker = TextAt(entry.end);
  if (const auto digits = CStr::StartsWith(marker, kMarkerStart)) {
    entry.protocol = CStr::ToInt(*digits);
    entry.end += marker.size() + 1;
  }
  return entry;
}

auto ConnectionNameList::Find(std::string_view name) const -> Entry {
  Entry entry = EntryAt(0);
  while (!entry.name.empty() && !CStr::EqualsNoCase(entry.name, name)) entry = EntryAt(entry.end);
  return entry;
}

std::optional<int> ConnectionNameList::ProtocolOf(std::string_view name) const {
  const Entry entry = Find(name);
  return entry.name.empty() ? std::nullopt : std::optional(entry.protocol);
}

bool ConnectionNameList::Add(std::string_view name) {
  const std::string text = std::string(name) + '\0' + std::string(kOwnMarker) + '\0' + '\0';
  const std::span<char> free = room_.subspan(UsedSize());
  if (text.size() > free.size()) return false;
  std::copy(text.begin(), text.end(), free.begin());
  return true;
}

void ConnectionNameList::Remove(std::string_view name) {
  const Entry entry = Find(name);
  if (entry.name.empty()) return;
  const size_t used = std::max(UsedSize(), entry.end);
  *std::copy(room_.begin() + entry.end, room_.begin() + used, room_.begin() + entry.start) = '\0';
}

}  // namespace lirra
