/*
 * Turns a server's public key into a short text that can be compared, and checks such texts when
 * they come back. A PEM certificate is decoded from Base64 to DER and walked element by element to
 * its key, whose bytes are then hashed and encoded; other raw key bytes enter at the hashing step.
 * The DER helpers return views into their input, so the decoded bytes must outlive them. Malformed
 * input gives nullopt at each parsing stage rather than an exception.
 */
#include "publish/fingerprint.h"

#include <array>
#include <cstdint>

#include "publish/sha256.h"

namespace tarnwick {

namespace {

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
    // The high bit marks the long form, where the low seven bits count the length octets that
    // follow: 82 01 0a means two octets and a length of 266, with the contents starting at offset
    // 4. A count of 0 is the indefinite form, which DER forbids.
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
    // Compared by subtraction, which cannot wrap because `at` is already known to lie within the
    // input.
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
        // Skipped without counting, so that the key is field 5 whether or not the version is
        // present.
        if (field == 0 && element->tag == 0xa0) {
            continue;  // the version
        }
        if (field++ == 5) {
            // The whole element, since the fingerprint covers the tag and length octets too.
            return element->tag == kSequence ? std::optional(element->whole) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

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
    // Left-over bits are filled with zeros on the right: the single byte 0x4d gives "T" from its
    // first six bits and "Q" from the last two, then "==" if padded.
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
    // Fewer than eight left-over bits are dropped unchecked, so different texts can decode to the
    // same bytes.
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
    // 43 characters carry 258 bits, two more than the digest; encoding again rejects a text whose
    // two spare bits are not zero.
    if (!digest || digest->size() != 32 || base64Encode(*digest, false) != encoded) {
        return std::nullopt;
    }
    return std::string(kFingerprintPrefix) + std::string(encoded);
}

// Expects the canonical form that normalFingerprint gives: 43 characters, which one "=" pads to
// 44.
std::string curlPin(const std::string& fingerprint) {
    return "sha256//" + fingerprint.substr(kFingerprintPrefix.size()) + "=";
}

}  // namespace tarnwick
