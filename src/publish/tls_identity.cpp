#include "publish/tls_identity.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "publish/curl_session.h"
#include "publish/fingerprint.h"

namespace tarnwick {

namespace {

// TLS 1.2 at least, and at most. vsftpd (by default) and other servers refuse a data connection
// whose TLS session is not the control connection's; under TLS 1.3 the session ticket reaches
// libcurl only after the handshake, at times after the next data connection was opened, and a
// store fails now and then with "522 SSL connection failed: session reuse required". Under TLS
// 1.2 the session is there when the handshake ends.
constexpr long kFtpTlsVersions =
    static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2);

// TLS on every connection, in the versions above.
void requireTls(CurlSession& session) {
    session.set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    session.set(CURLOPT_SSLVERSION, kFtpTlsVersions);
}

// The certificate read during a probe.
struct CertificateProbe {
    CurlSession* session = nullptr;
    std::string fingerprint;
};

// Each reply line of the probe's connection: ends it once the handshake has shown the
// certificate.
size_t onProbeReply(char*, size_t size, size_t count, void* self) {
    auto* probe = static_cast<CertificateProbe*>(self);
    curl_certinfo* info = nullptr;
    if (probe->session->info(CURLINFO_CERTINFO, &info) != CURLE_OK || info == nullptr ||
        info->num_of_certs < 1) {
        return size * count;  // no handshake yet
    }
    for (curl_slist* item = info->certinfo[0]; item != nullptr; item = item->next) {
        const std::string_view field(item->data);
        if (field.rfind("Cert:", 0) == 0) {
            probe->fingerprint = certificateFingerprint(field.substr(5)).value_or("");
        }
    }
    return 0;  // ends the connection
}

}  // namespace

TlsIdentity::TlsIdentity(ServerAddress address, std::string loginPath)
    : address_(std::move(address)), loginPath_(std::move(loginPath)) {}

void TlsIdentity::prepare(CurlSession& session, const std::string& trusted) {
    requireTls(session);
    // The system's certificate store: OpenSSL's SSL_CERT_FILE names another one, as for
    // OpenSSL's own tools; on Windows the system's own store.
    if (const char* store = std::getenv("SSL_CERT_FILE"); store != nullptr && *store != '\0') {
        session.set(CURLOPT_CAINFO, store);
    }
#ifdef _WIN32
    session.set(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    // A trusted fingerprint stands in for the certificate's chain and name.
    session.set(CURLOPT_SSL_VERIFYPEER, trusted.empty() ? 1L : 0L);
    session.set(CURLOPT_SSL_VERIFYHOST, trusted.empty() ? 2L : 0L);
    session.set(CURLOPT_PINNEDPUBLICKEY, trusted.empty() ? nullptr : curlPin(trusted).c_str());
}

std::optional<std::string> TlsIdentity::encryption(const CurlSession& session) const {
    return session.tlsVersion();
}

std::optional<std::string> TlsIdentity::untrusted(CURLcode code) {
    if (code == CURLE_USE_SSL_FAILED) {
        throw ConnectionRefused({RefusalReason::NoTls, address_.name(), "", ""});
    }
    if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_PINNEDPUBKEYNOTMATCH) {
        return readCertificate();
    }
    return std::nullopt;
}

std::optional<std::string> TlsIdentity::probe() {
    if (auto seen = readCertificate()) {
        return seen;
    }
    throw std::runtime_error("No certificate came from " + address_.name());
}

// The fingerprint of the certificate that the server shows, from a connection of its own that
// trusts any certificate and ends as soon as the handshake did: before any login (for explicit
// TLS, when the reply to the anonymous user name comes), so nothing of the user's reaches it.
std::optional<std::string> TlsIdentity::readCertificate() const {
    CurlSession session(address_);
    CertificateProbe probe{&session, ""};
    requireTls(session);
    session.set(CURLOPT_SSL_VERIFYPEER, 0L);
    session.set(CURLOPT_SSL_VERIFYHOST, 0L);
    session.set(CURLOPT_CERTINFO, 1L);
    session.set(CURLOPT_NOBODY, 1L);
    session.set(CURLOPT_HEADERFUNCTION, &onProbeReply);
    session.set(CURLOPT_HEADERDATA, &probe);
    session.perform(loginPath_);
    if (probe.fingerprint.empty()) {
        return std::nullopt;
    }
    return probe.fingerprint;
}

}  // namespace tarnwick
