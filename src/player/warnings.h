// The numbered warnings with which the player tells a movie's author what went wrong. Each has one text;
// the comment beside an enumerator lists the arguments that its text takes.
#pragma once

#include <string_view>

namespace lirra {

// Only security warnings are treated apart: they have their own switch and outlast the warning limit.
enum class WarningLevel { Minor = 2, Serious = 3, Security = 4 };

enum class Warning {
  NameDiffersInCase = 115,
  SecurityViolation = 116,
  UrlAccessRefused = 117,         // target, requesting movie
  ScriptUrlRefused = 120,         // script-access mode, URL
  MovieAccessRefused = 121,       // accessing URL, accessed URL
  PrivilegedAccessRefused = 123,  // accessing URL
  MemberOfMissingObject = 124,    // variable, member
  NotAFunction = 125,             // name
  EnumerateMissingObject = 126,   // variable
  HttpBadRequest = 127,           // URL, as for every status down to HttpVersionNotSupported
  HttpUnauthorized = 128,
  HttpPaymentRequired = 129,
  HttpForbidden = 130,
  HttpNotFound = 131,
  HttpMethodNotAllowed = 132,
  HttpNotAcceptable = 133,
  HttpServerError = 134,
  HttpNotImplemented = 135,
  HttpBadGateway = 136,
  HttpOutOfResources = 137,
  HttpGatewayTimeout = 138,
  HttpVersionNotSupported = 139,
  CouldNotConnect = 140,  // host, port
  UrlPathAllocation = 141,
  CorruptData = 142,
  DepthOccupied = 143,  // depth
  MissingCharacter = 144,
  FtpOpenFile = 145,      // URL
  HttpOpenRequest = 146,  // URL
  HttpQueryInfo = 147,    // URL
  HttpSendRequest = 148,  // error number, URL
  InternetConnect = 149,  // URL
  InternetOpen = 150,
  UnknownDownloadType = 151,  // URL
  PortOutOfRange = 152,       // port
  WarningLimitReached = 153,  // limit
  UndeclaredProperty = 154,   // name
  UndeclaredVariable = 155,   // name
  SocketError = 156,          // host, port
  StackOverflow = 157,
  UnresolvedHostName = 158,  // host
  UnresolvedHost = 159,
  UncaughtException = 160,       // the thrown value
  UnrecognizedHttpStatus = 161,  // status, URL
  NoUrlPath = 162,
  LegacyDomainMatch = 164,  // accessing URL, accessed URL
  LocalMayNotReachNetwork = 165,
  RemoteMayNotReadFiles = 166,
  KnownBrowserIssue = 167,
  TooManyLoads = 168,           // the most loads in one frame
  TooManyTimers = 169,          // the most timers
  StringTooLong = 170,          // the longest string
  TooManyScripts = 171,         // the most blocks waiting on one list
  MostlyMissingElements = 172,  // method, length
  OutOfMemory = 180,
};

// The format text of a warning; empty for a number that has none.
std::string_view WarningText(Warning warning);

}  // namespace lirra
