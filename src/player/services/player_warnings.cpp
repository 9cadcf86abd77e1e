#include "debugger/debugger_client.h"
#include "foundation/text/text_encoding.h"
#include "player/player.h"
#include "player/settings/log.h"
#include "player/settings/platform_settings.h"

namespace lirra {
namespace {

constexpr int kNoWarningLimit = -1;
constexpr std::string_view kLogLineEnd = "\r\n";

// The log and the debugger take text in the encoding of the content version in force.
std::string InSystemCodePage(const Player& player, std::string_view text) {
  return player.CurrentContentVersion() >= Text::kFirstUtf8Version ? Text::Utf8ToSystemCodePage(text)
                                                                   : std::string(text);
}

void DeliverWarning(Player& player, Warning warning, std::span<const FormatArgument> arguments) {
  StrBuf text;
  text.AppendFormatV(WarningText(warning), arguments);
  ++player.warningCount;
  if (player.debugger->IsActive()) {
    player.debugger->SendNotice(DebugNotice::Warning, nullptr, InSystemCodePage(player, text.Str()));
  } else {
    player.WriteWarning(text.Str());
  }
}

}  // namespace

void Player::WarnWith(WarningLevel level, Warning warning, std::initializer_list<FormatArgument> args) {
  NoteWarning(warning, {args.begin(), args.size()});
  const PlayerConfig& config = settings.config;
  const int limit = config.maxWarnings;
  if (config.errorReportingEnable && limit > 0 && warningCount == limit) {
    const FormatArgument argument(limit);
    DeliverWarning(*this, Warning::WarningLimitReached, {&argument, 1});
  } else if ((config.errorReportingEnable && (limit == kNoWarningLimit || warningCount <= limit)) ||
             (level == WarningLevel::Security && config.securityDialogReportingEnable)) {
    DeliverWarning(*this, warning, args);
  }
}

void Player::ReportCorruptData() {
  SetQuitPending();
  Warn(WarningLevel::Serious, Warning::CorruptData);
}

void Player::WriteWarning(std::string_view line) {
  Log::AppendText(settings, InSystemCodePage(*this, line).append(kLogLineEnd));
}

void Player::WriteTrace(std::string_view line) {
  if (!settings.config.traceOutputFileEnable && !settings.config.errorReportingEnable) return;
  Log::AppendText(settings, std::string(line).append(kLogLineEnd));
}

}  // namespace lirra
