// One place where a policy file is expected, what became of fetching it, and the requests that wait for that.
// An HTTP policy governs the folder that it lies in; a socket policy, the sockets of its host.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/memory.h"
#include "foundation/tasks/io_task.h"
#include "net/policy/policy_check_request.h"
#include "net/policy/policy_file.h"
#include "net/policy/policy_names.h"

namespace lirra {

// The target of a request, as policies look at it.
struct PolicyTarget {
  explicit PolicyTarget(std::string_view url);

  std::optional<SocketTarget> socket;
  std::string defaultPolicyUrl;
  // The place that the server will take it for, with a closing '/'. Nothing when that cannot be told.
  std::optional<std::string> place;
};

class CrossDomainPolicy : public Pooled {
 public:
  enum class State { Registered, Loading, Finished };

  explicit CrossDomainPolicy(std::string_view location);

  bool Covers(const PolicyTarget& target) const;
  // Whether it lies where its host's policy is looked for unasked.
  bool IsDefault() const { return isDefault_; }

  const std::string url;
  const std::optional<SocketTarget> socket;  // Where it is asked for, unless it is loaded by URL.
  State state = State::Registered;
  std::optional<PolicyFile> file;  // Nothing after a failure.
  std::vector<std::unique_ptr<PolicyCheckRequest>> waiting;
  IoTaskId connection = 0;

 private:
  const bool isDefault_;
  const std::string governs_;
};

}  // namespace lirra
