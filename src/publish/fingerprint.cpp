#include "publish/fingerprint.h"

#include <array>
#include <cstdint>

namespace tarnwick {

namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

void compress(std::array<std::uint32_t, 8>& state, const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) {
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<std::uint32_t, 8> v = state;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
        const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const std::uint32_t t1 = v[7] + s1 + ch + kRoundConstants[i] + w[i];
        const std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
        const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        v = {t1 + s0 + maj, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) {
        state[i] += v[i];
    }
}

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One DER element: its tag and where its contents and the whole element lie in the input.
struct DerElement {
    unsigned char tag = 0;
    std::string_view contents;
    std::string_view whole;
};

// The DER element at the start of `der`; nullopt when it does not fit.
std::optional<DerElement> readDer(std::string_view der) {
    if (der.size() < 2) {
        return std::nullopt;
    }
    std::size_t at = 2;
    std::size_t length = static_cast<unsigned char>(der[1]);
    if (length & 0x80) {
        const std::size_t octets = length & 0x7f;
        if (octets == 0 || octets > 4 || der.size() < 2 + octets) {
            return std::nullopt;
        }
        length = 0;
        for (std::size_t i = 0; i < octets; ++i) {
            length = length << 8 | static_cast<unsigned char>(der[at++]);
        }
    }
    if (length > der.size() - at) {
        return std::nullopt;
    }
    return DerElement{static_cast<unsigned char>(der[0]), der.substr(at, length),
                      der.substr(0, at + length)};
}

// The SubjectPublicKeyInfo of a DER certificate: Certificate ::= SEQUENCE { tbsCertificate
// SEQUENCE { [0] version OPTIONAL, serialNumber, signature, issuer, validity, subject,
// subjectPublicKeyInfo, ... }, ... }.
std::optional<std::string_view> subjectPublicKeyInfo(std::string_view der) {
    constexpr unsigned char kSequence = 0x30;
    const auto certificate = readDer(der);
    if (!certificate || certificate->tag != kSequence) {
        return std::nullopt;
    }
    const auto tbs = readDer(certificate->contents);
    if (!tbs || tbs->tag != kSequence) {
        return std::nullopt;
    }
    std::string_view rest = tbs->contents;
    int field = 0;
    while (auto element = readDer(rest)) {
        rest.remove_prefix(element->whole.size());
        if (field == 0 && element->tag == 0xa0) {
            continue;  // the version
        }
        if (field++ == 5) {
            return element->tag == kSequence ? std::optional(element->whole) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string sha256(std::string_view bytes) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string message(bytes);
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    message += '\x80';
    while (message.size() % 64 != 56) {
        message += '\0';
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        message += static_cast<char>((bits >> shift) & 0xff);
    }
    for (std::size_t at = 0; at < message.size(); at += 64) {
        compress(state, reinterpret_cast<const unsigned char*>(message.data() + at));
    }
    std::string digest;
    for (std::uint32_t word : state) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            digest += static_cast<char>((word >> shift) & 0xff);
        }
    }
    return digest;
}

std::string base64Encode(std::string_view bytes, bool padded) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = buffer << 8 | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kBase64Alphabet[(buffer >> bits) & 63];
        }
    }
    if (bits > 0) {
        out += kBase64Alphabet[(buffer << (6 - bits)) & 63];
    }
    while (padded && out.size() % 4 != 0) {
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '=') {
            continue;
        }
        const auto value = kBase64Alphabet.find(c);
        if (value == std::string_view::npos) {
            return std::nullopt;
        }
        buffer = buffer << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return out;
}

std::string fingerprintOf(std::string_view keyBytes) {
    return std::string(kFingerprintPrefix) + base64Encode(sha256(keyBytes), false);
}

std::optional<std::string> certificateFingerprint(std::string_view pem) {
    constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
    constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    const auto begin = pem.find(kBegin);
    const auto end = pem.find(kEnd);
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) {
        return std::nullopt;
    }
    const auto der = base64Decode(pem.substr(begin + kBegin.size(), end - begin - kBegin.size()));
    if (!der) {
        return std::nullopt;
    }
    const auto spki = subjectPublicKeyInfo(*der);
    if (!spki) {
        return std::nullopt;
    }
    return fingerprintOf(*spki);
}

std::optional<std::string> normalFingerprint(std::string_view text) {
    if (text.substr(0, kFingerprintPrefix.size()) != kFingerprintPrefix) {
        return std::nullopt;
    }
    std::string_view encoded = text.substr(kFingerprintPrefix.size());
    if (encoded.size() == 44 && encoded.back() == '=') {
        encoded.remove_suffix(1);
    }
    if (encoded.size() != 43 || encoded.find('=') != std::string_view::npos) {
        return std::nullopt;
    }
    const auto digest = base64Decode(encoded);
    if (!digest || digest->size() != 32 || base64Encode(*digest, false) != encoded) {
        return std::nullopt;
    }
    return std::string(kFingerprintPrefix) + std::string(encoded);
}

std::string curlPin(const std::string& fingerprint) {
    return "sha256//" + fingerprint.substr(kFingerprintPrefix.size()) + "=";
}

}  // namespace tarnwick
