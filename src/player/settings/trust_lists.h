// The local paths whose movies run without a sandbox, as the trust files of the machine and of the user list
// them. Entries and questions are both made canonical first, so ".." cannot lead out of a trusted folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lirra {

class TrustLists {
 public:
  // Reads "LirraAuthor.cfg" and every file in "LirraPlayerTrust" in each folder; an empty name is no folder.
  TrustLists(std::string_view machineFolder, std::string_view userFolder);

  bool IsTrusted(std::string_view path, bool includeUserList) const;
  bool AuthorPromptEnabled() const { return authorPrompt_; }

 private:
  void ReadFolder(std::string_view folder, std::vector<std::string>& list);

  std::vector<std::string> machine_;
  std::vector<std::string> user_;
  bool authorPrompt_ = false;
};

}  // namespace lirra
