#include "builtins/components/package_signature.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

#include "platform/platform_file.h"
#include "player/settings/player_config.h"

namespace lirra::ComponentManager {
namespace {

constexpr std::string_view kBuiltInRoot = R"(
-----BEGIN CERTIFICATE-----
MIICGTCCAaCgAwIBAgIUCp7N7oUpFnNMO/ZPgk2IycEn98IwCgYIKoZIzj0EAwMw
OzETMBEGA1UECgwKQ29ydmFudGluZTEkMCIGA1UEAwwbTGlycmEgUGxheWVyIENv
bXBvbmVudCBSb290MCAXDTI2MTIyNjEzMjEwMVoYDzIwNTYxMjE4MTMyMTAxWjA7
MRMwEQYDVQQKDApDb3J2YW50aW5lMSQwIgYDVQQDDBtMaXJyYSBQbGF5ZXIgQ29t
cG9uZW50IFJvb3QwdjAQBgcqhkjOPQIBBgUrgQQAIgNiAAQLU6h4IuO2VR4JPS0a
131vOmCFTqa+nINVCPoMGHcjLo/AU1QScz3u47htKv+yqJEAwweG7ctQVfb3hqCx
JqY6Ow6ypNXRa4IQknjtH3urbn1oxkM/2eMAMWCQHU2VsgejYzBhMB0GA1UdDgQW
BBSUnjydaMTTSRuvsY3NVwW44kthvjAfBgNVHSMEGDAWgBSUnjydaMTTSRuvsY3N
VwW44kthvjAPBgNVHRMBAf8EBTADAQH/MA4GA1UdDwEB/wQEAwICBDAKBggqhkjO
PQQDAwNnADBkAjBmoZ4gwbaWcQAmTYZf68Cer4ByhsQc5kil1p7PMmFL8oSS7azn
3qaQyuzYHUGmd00CMDiPXzfhH3KRKXgvriqQhFCnGo/tB/igVkgnviGEUefOyMl5
vSwSiGG5J9fFjGz9Nw==
-----END CERTIFICATE-----
)";
constexpr size_t kMaxRootBytes = 1 << 20;
constexpr int kMaxChainLinks = 8;

// Administrators' tools match these texts.
using Verdict = std::string_view;
constexpr Verdict kRootUnreadable =
    "Unable to read external root certificate specified in QXS.CFG by CodeSignRootCert.";
constexpr Verdict kBadSignature = "CryptVerifyMessageSignature() failed.";
constexpr Verdict kNoRoomForContent = "Unable to allocate dst.";
constexpr Verdict kRootUnusable = "CertCreateCertificateContext() failed.";
constexpr Verdict kBadLink = "CertVerifySubjectCertificateContext() failed.";
constexpr Verdict kNotFromRoot = "Second CertVerifySubjectCertificateContext() failed.";
constexpr Verdict kChainTooLong = "Certificate chain is too long.";
constexpr Verdict kVerified = "Message Verified!";

template <typename T, void (*Free)(T*)>
struct SslFree {
  void operator()(T* object) const { Free(object); }
};
using Certificate = std::unique_ptr<X509, SslFree<X509, X509_free>>;
using SignedMessage = std::unique_ptr<PKCS7, SslFree<PKCS7, PKCS7_free>>;
using SslBuffer = std::unique_ptr<BIO, SslFree<BIO, BIO_free_all>>;

// DER or PEM.
Certificate ParseCertificate(std::string_view file) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  if (X509* certificate = d2i_X509(nullptr, &bytes, std::ssize(file))) return Certificate(certificate);
  const SslBuffer text(BIO_new_mem_buf(file.data(), static_cast<int>(file.size())));
  return Certificate(text ? PEM_read_bio_X509(text.get(), nullptr, nullptr, nullptr) : nullptr);
}

X509* SignerOf(PKCS7& message) {
  STACK_OF(X509)* signers = PKCS7_get0_signers(&message, nullptr, 0);
  X509* signer = sk_X509_value(signers, 0);
  sk_X509_free(signers);
  return signer;
}

bool IsCurrentAndSignedBy(X509* subject, const X509* issuer) {
  return X509_verify(subject, X509_get0_pubkey(issuer)) == 1 &&
         X509_cmp_current_time(X509_get0_notBefore(subject)) < 0 &&
         X509_cmp_current_time(X509_get0_notAfter(subject)) > 0;
}

bool MayIssue(X509* issuer, int authoritiesBelow) {
  const long limit = X509_get_pathlen(issuer);
  return X509_check_ca(issuer) == 1 && (limit < 0 || authoritiesBelow <= limit);
}

Verdict WalkChain(X509* current, STACK_OF(X509) * carried, const X509* root) {
  for (int link = 0; link < kMaxChainLinks; ++link) {
    X509* issuer = X509_find_by_subject(carried, X509_get_issuer_name(current));
    if (!issuer || issuer == current) return IsCurrentAndSignedBy(current, root) ? kVerified : kNotFromRoot;
    if (!IsCurrentAndSignedBy(current, issuer) || !MayIssue(issuer, link)) return kBadLink;
    current = issuer;
  }
  return kChainTooLong;
}

Verdict Examine(std::span<const uint8_t> package, const PlayerConfig& config, BIO* content) {
  const std::optional<std::string> rootFile =
      config.codeSignRootCert.empty() ? std::string(kBuiltInRoot)
                                      : PlatformFile::ReadAll(config.codeSignRootCert, kMaxRootBytes);
  if (!rootFile) return kRootUnreadable;
  if (!content) return kNoRoomForContent;
  const uint8_t* bytes = package.data();
  const SignedMessage message(d2i_PKCS7(nullptr, &bytes, std::ssize(package)));
  // This checks the signature alone; the certificates are judged below.
  if (!message || PKCS7_verify(message.get(), nullptr, nullptr, nullptr, content, PKCS7_NOVERIFY) != 1)
    return kBadSignature;
  X509* signer = SignerOf(*message);
  if (!signer) return kBadSignature;
  const Certificate root = ParseCertificate(*rootFile);
  return root ? WalkChain(signer, message->d.sign->cert, root.get()) : kRootUnusable;
}

}  // namespace

std::optional<std::vector<uint8_t>> VerifyPackage(std::span<const uint8_t> package,
                                                  const PlayerConfig& config) {
  const SslBuffer content(BIO_new(BIO_s_mem()));
  const Verdict verdict = Examine(package, config, content.get());
  ERR_clear_error();
  if (auto log = PlatformFile::Open(config.codeSignLogFile, FileMode::Append)) {
    log->Write("VerifyMessage : " + std::string(verdict) + "\n");
  }
  if (verdict != kVerified) return std::nullopt;
  const uint8_t* bytes = nullptr;
  const long size = BIO_get_mem_data(content.get(), &bytes);
  return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace lirra::ComponentManager
