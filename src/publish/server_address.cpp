/*
 * Turns the user's text for a server into transport, host and port, and back into a display name.
 * Text without "://" is taken whole as a plain FTP host; other text must start with a prefix from
 * kSchemes, the table that both parseServerAddress() and name() read. The parser then cuts the
 * rest down from both ends, checks the host's characters and reads the port last, throwing the
 * same error wherever a part does not fit.
 */
#include "publish/server_address.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "publish/ftp_client.h"

namespace tarnwick {

namespace {

struct Scheme {
    std::string_view prefix;
    Transport transport;
    int defaultPort;
};

constexpr std::array<Scheme, 4> kSchemes = {{
    {"ftp://", Transport::Ftp, kFtpPort},
    {"ftpes://", Transport::FtpExplicitTls, kFtpPort},
    {"ftps://", Transport::FtpImplicitTls, 990},
    {"sftp://", Transport::Sftp, 22},
}};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isNameCharacter(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c >= 0x80;
}

std::runtime_error notAnAddress(const std::string& value) {
    return std::runtime_error("Not a server address: " + value +
                              " (ftp://, ftpes://, ftps:// or sftp://, a host and an optional "
                              ":port)");
}

}  // namespace

std::string ServerAddress::name() const {
    for (const Scheme& scheme : kSchemes) {
        if (scheme.transport == transport) {
            return std::string(scheme.prefix) + host + ":" + std::to_string(port);
        }
    }
    return host;
}

const char* ServerAddress::curlScheme() const {
    switch (transport) {
        case Transport::Ftp:
        // Explicit TLS starts on an ordinary FTP connection and is switched on by a command, so it
        // shares the scheme of plain FTP.
        case Transport::FtpExplicitTls:
            return "ftp";
        case Transport::FtpImplicitTls:
            return "ftps";
        case Transport::Sftp:
            return "sftp";
    }
    return "ftp";
}

ServerAddress parseServerAddress(const std::string& value, int port) {
    ServerAddress address;
    const auto separator = value.find("://");
    if (separator == std::string::npos) {
        address.host = value;
        address.port = port != 0 ? port : kFtpPort;
        return address;
    }
    const std::string prefix = lower(std::string_view(value).substr(0, separator + 3));
    const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                                     [&](const Scheme& s) { return s.prefix == prefix; });
    if (scheme == kSchemes.end()) {
        throw notAnAddress(value);
    }
    address.transport = scheme->transport;
    address.schemeGiven = true;
    std::string_view rest = std::string_view(value).substr(separator + 3);
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    std::string_view portText;
    // An IPv6 address holds colons itself, so the port is looked for only after the bracket:
    // "[::1]:2121" gives the host "[::1]" and the port text "2121".
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) {
            throw notAnAddress(value);
        }
        address.host = std::string(rest.substr(0, close + 1));
        const std::string_view inside = rest.substr(1, close - 1);
        if (inside.empty() ||
            inside.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) {
            throw notAnAddress(value);
        }
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            throw notAnAddress(value);
        }
        portText = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && portText.empty()) {
            throw notAnAddress(value);
        }
    } else {
        const auto colon = rest.find(':');
        address.host = std::string(rest.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = rest.substr(colon + 1);
            if (portText.empty()) {
                throw notAnAddress(value);
            }
        }
        if (address.host.empty() ||
            !std::all_of(address.host.begin(), address.host.end(),
                         [](char c) { return isNameCharacter(static_cast<unsigned char>(c)); })) {
            throw notAnAddress(value);
        }
    }
    if (!portText.empty()) {
        int number = 0;
        for (char c : portText) {
            // The range is tested before each further digit, so number never exceeds 65535 * 10 +
            // 9 = 655359 and cannot overflow, however many digits follow.
            if (!std::isdigit(static_cast<unsigned char>(c)) || number > 65535) {
                throw notAnAddress(value);
            }
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) {
            throw notAnAddress(value);
        }
        address.port = number;
    } else {
        address.port = port != 0 ? port : scheme->defaultPort;
    }
    return address;
}

}  // namespace tarnwick
