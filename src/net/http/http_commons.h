// What all the transfers of the process have in common: connections that can be used again, and cookies. The
// client library lets threads share neither, so a transfer borrows them and hands them back.
#pragma once

#include <curl/curl.h>

#include <mutex>
#include <string>
#include <vector>

namespace lirra {

class HttpCommons {
 public:
  using Cookies = std::vector<std::string>;

  // Also sets the library up.
  static HttpCommons& Instance();

  // A driver of transfers, with the connections that its last ones left open. Null when none can be made.
  CURLM* BorrowDriver();
  void ReturnDriver(CURLM* driver);

  // Gives the transfer all cookies, and returns them.
  Cookies LendCookies(CURL* transfer);
  // Takes over what the server has changed about those that were lent.
  void MergeCookies(CURL* transfer, const Cookies& lent);

 private:
  HttpCommons();

  std::mutex mutex_;
  std::vector<CURLM*> idleDrivers_;
  Cookies cookies_;
};

}  // namespace lirra
