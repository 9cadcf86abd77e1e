#include "player/warnings.h"

namespace lirra {

std::string_view WarningText(Warning warning) {
  switch (warning) {
    case Warning::NameDiffersInCase:
      return "-- The name exists in another letter case; names are case-sensitive from version 7.";
    case Warning::SecurityViolation: return "Warning: The security sandbox refused a request.";
    case Warning::UrlAccessRefused: return "-- Access to %s is not permitted from %s";
    case Warning::ScriptUrlRefused: return "-- Script access is '%s', which forbids the script URL %s";
    case Warning::MovieAccessRefused: return "-- The movie %s may not access %s";
    case Warning::PrivilegedAccessRefused: return "-- The movie %s may not access the player's own objects";
    case Warning::MemberOfMissingObject: return "Warning: '%s' is not an object, so it has no property '%s'";
    case Warning::NotAFunction: return "Warning: '%s' is not a function";
    case Warning::EnumerateMissingObject: return "Warning: Cannot enumerate the undeclared variable '%s'";
    case Warning::HttpBadRequest: return "Warning: 400 - Bad Request: %s";
    case Warning::HttpUnauthorized: return "Warning: 401 - Unauthorized: %s";
    case Warning::HttpPaymentRequired: return "Warning: 402 - Payment required: %s";
    case Warning::HttpForbidden: return "Warning: 403 - Forbidden: %s";
    case Warning::HttpNotFound: return "Warning: 404 - Not found: %s";
    case Warning::HttpMethodNotAllowed: return "Warning: 405 - Method Not Allowed, Invalid MIME type: %s";
    case Warning::HttpNotAcceptable: return "Warning: 406 - Not Acceptable: %s";
    case Warning::HttpServerError: return "Warning: 500 - Server Error: %s";
    case Warning::HttpNotImplemented: return "Warning: 501 - Not Implemented: %s";
    case Warning::HttpBadGateway: return "Warning: 502 - Bad Gateway: %s";
    case Warning::HttpOutOfResources: return "Warning: 503 - Out of Resources: %s";
    case Warning::HttpGatewayTimeout: return "Warning: 504 - Gateway Time-Out: %s";
    case Warning::HttpVersionNotSupported: return "Warning: 505 - HTTP Version not supported: %s";
    case Warning::CouldNotConnect: return "Warning: Could not connect, %s:%d";
    case Warning::UrlPathAllocation: return "Warning: Failed to allocate URL Path";
    case Warning::CorruptData: return "Warning: Failed to parse corrupt data.";
    case Warning::DepthOccupied: return "Warning: Failed to place object at depth %d.";
    case Warning::MissingCharacter: return "Warning: Failed to place object: missing character";
    case Warning::FtpOpenFile: return "Warning: FTP open file error, %s";
    case Warning::HttpOpenRequest: return "Warning: HTTP open request error, %s";
    case Warning::HttpQueryInfo: return "Warning: HTTP query info error, %s";
    case Warning::HttpSendRequest: return "Warning: HTTP send request error, %d: %s";
    case Warning::InternetConnect: return "Warning: Internet connect error, %s";
    case Warning::InternetOpen: return "Warning: Internet open error";
    case Warning::UnknownDownloadType: return "Warning: Not a known player download type, %s";
    case Warning::PortOutOfRange: return "Warning: Port %d is outside allowed range.";
    case Warning::WarningLimitReached: return "Warning: Reached warning limit of %d";
    case Warning::UndeclaredProperty: return "Warning: Reference to undeclared property, '%s'";
    case Warning::UndeclaredVariable: return "Warning: Reference to undeclared variable, '%s'";
    case Warning::SocketError: return "Warning: Socket error, %s:%d";
    case Warning::StackOverflow: return "Warning: Stack overflow";
    case Warning::UnresolvedHostName: return "Warning: Unable to resolve host: %s";
    case Warning::UnresolvedHost: return "Warning: Unable to resolve host";
    case Warning::UncaughtException: return "Warning: Uncaught exception, %s";
    case Warning::UnrecognizedHttpStatus: return "Warning: Unrecognized HTTP status %d: %s";
    case Warning::NoUrlPath: return "Warning: No URL Path";
    case Warning::LegacyDomainMatch: return "Legacy domain match encountered - %s is trying to access %s";
    case Warning::LocalMayNotReachNetwork: return "-- Untrusted local LRMs may not contact the Internet.";
    case Warning::RemoteMayNotReadFiles: return "-- Remote LRMs may not access local files.";
    case Warning::KnownBrowserIssue: return "You may have encountered a known browser issue.";
    case Warning::TooManyLoads:
      return "Warning: More than %d loads were asked for in one frame; the rest are dropped";
    case Warning::TooManyTimers: return "Warning: %d timers are running; no more are started";
    case Warning::StringTooLong:
      return "Warning: Text longer than %d characters cannot be a string; the result is undefined";
    case Warning::TooManyScripts: return "Warning: More than %d scripts wait to run; no more are queued";
    case Warning::MostlyMissingElements:
      return "Warning: Array %s refused: a length of %d is far beyond the elements that exist";
    case Warning::OutOfMemory:
      return "Warning: Out of memory; the scripts are stopped and the movie is closed";
  }
  return {};
}

}  // namespace lirra
