#pragma once

namespace lirra::HttpStatus {

inline constexpr int kOk = 200;
inline constexpr int kFirstRedirect = 300;
inline constexpr int kFirstError = 400;
inline constexpr int kUnauthorized = 401;
inline constexpr int kNotFound = 404;
inline constexpr int kNotAcceptable = 406;
inline constexpr int kProxyUnauthorized = 407;
inline constexpr int kServerError = 500;
inline constexpr int kVersionNotSupported = 505;

}  // namespace lirra::HttpStatus
