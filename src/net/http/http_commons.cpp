#include "net/http/http_commons.h"

#include <string_view>
#include <unordered_set>

namespace lirra {

HttpCommons::HttpCommons() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpCommons& HttpCommons::Instance() {
  // Never destroyed: a worker may outlast main.
  static HttpCommons& instance = *new HttpCommons;
  return instance;
}

CURLM* HttpCommons::BorrowDriver() {
  const std::lock_guard lock(mutex_);
  if (idleDrivers_.empty()) return curl_multi_init();
  CURLM* driver = idleDrivers_.back();
  idleDrivers_.pop_back();
  return driver;
}

void HttpCommons::ReturnDriver(CURLM* driver) {
  constexpr size_t kMaxIdleDrivers = 8;
  std::unique_lock lock(mutex_);
  if (idleDrivers_.size() < kMaxIdleDrivers) return idleDrivers_.push_back(driver);
  lock.unlock();
  curl_multi_cleanup(driver);
}

HttpCommons::Cookies HttpCommons::LendCookies(CURL* transfer) {
  const std::lock_guard lock(mutex_);
  curl_easy_setopt(transfer, CURLOPT_COOKIEFILE, "");  // Turns cookies on, without a file.
  for (const std::string& cookie : cookies_) curl_easy_setopt(transfer, CURLOPT_COOKIELIST, cookie.c_str());
  return cookies_;
}

void HttpCommons::MergeCookies(CURL* transfer, const Cookies& lent) {
  constexpr size_t kMaxCookies = 1000;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(transfer, CURLINFO_COOKIELIST, &list) != CURLE_OK) return;

  const std::lock_guard lock(mutex_);
  std::unordered_set<std::string_view> withdrawn(lent.begin(), lent.end());
  for (const curl_slist* cookie = list; cookie; cookie = cookie->next) {
    if (!withdrawn.erase(cookie->data)) cookies_.emplace_back(cookie->data);
  }
  curl_slist_free_all(list);
  std::erase_if(cookies_, [&](const std::string& cookie) { return withdrawn.contains(cookie); });
  if (cookies_.size() > kMaxCookies) cookies_.erase(cookies_.begin(), cookies_.end() - kMaxCookies);
}

}  // namespace lirra
