/*
 * Turns the text of a source or a network into addresses, prefix lengths and ports, and writes
 * addresses back as text. The parsers build on each other: sources and networks use the address
 * parser, and numbers go through parseDecimal, which keeps the limits on digits and range in one
 * place. A parser gives nullopt as soon as one part fails, so no half-read value gets out. The
 * functions share no state; acceptedSenders joins a parsed source with the networks allowed
 * besides.
 */
#include "sources/listen_source.h"

#include <charconv>

namespace tarnwick {

namespace {

// A decimal number of up to `max` without sign or leading zeros beyond "0" itself.
std::optional<unsigned> parseDecimal(std::string_view text, unsigned max) {
    unsigned value = 0;
    // Five digits are enough for the largest limit used here, 65535, and cannot overflow `value`.
    // "0" passes, "01" does not.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    // from_chars stops at the first character that is no digit without reporting an error, so the
    // end is compared too: "12a" gives 12 but ends one character early.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

Ipv4Address networkMask(int prefixLength) {
    // A prefix of 24 shifts the ones left by 8, giving 0xffffff00. Zero is handled apart because
    // shifting a 32-bit value by 32 is undefined.
    return prefixLength == 0 ? 0 : ~Ipv4Address{0} << (32 - prefixLength);
}

}  // namespace

std::optional<Ipv4Address> parseIpv4Address(std::string_view text) {
    Ipv4Address address = 0;
    for (int part = 0; part < 4; ++part) {
        // The first three parts need a dot after them; the fourth takes all that is left, so
        // "1.2.3.4.5" fails because "4.5" is no number.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        const auto byte = parseDecimal(text.substr(0, dot), 255);
        if (!byte) {
            return std::nullopt;
        }
        address = address << 8 | *byte;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return address;
}

std::string ipv4Text(Ipv4Address address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xff) + "." +
           std::to_string(address >> 8 & 0xff) + "." + std::to_string(address & 0xff);
}

bool isMulticast(Ipv4Address address) {
    return (address >> 28) == 0xe;
}

bool Ipv4Network::contains(Ipv4Address other) const {
    return ((address ^ other) & networkMask(prefixLength)) == 0;
}

std::optional<Ipv4Network> parseIpv4Network(std::string_view text) {
    const std::size_t slash = text.find('/');
    const auto address = parseIpv4Address(text.substr(0, slash));
    if (!address) {
        return std::nullopt;
    }
    Ipv4Network network{*address, 32};
    if (slash != std::string_view::npos) {
        const auto length = parseDecimal(text.substr(slash + 1), 32);
        if (!length) {
            return std::nullopt;
        }
        network.prefixLength = static_cast<int>(*length);
    }
    network.address &= networkMask(network.prefixLength);
    return network;
}

std::string_view formatName(DatagramFormat format) {
    switch (format) {
        case DatagramFormat::Wsjtx:
            return "wsjtx";
        case DatagramFormat::Adif:
            return "adif";
        case DatagramFormat::N1mm:
            return "n1mm";
    }
    return {};
}

std::uint16_t defaultPort(DatagramFormat format) {
    switch (format) {
        case DatagramFormat::Wsjtx:
            return 2237;
        case DatagramFormat::Adif:
            return 2333;
        case DatagramFormat::N1mm:
            return 12060;
    }
    return 0;
}

std::optional<ListenSource> parseListenSource(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    ListenSource source;
    bool known = false;
    for (const DatagramFormat format :
         {DatagramFormat::Wsjtx, DatagramFormat::Adif, DatagramFormat::N1mm}) {
        if (name == formatName(format)) {
            source.format = format;
            source.port = defaultPort(format);
            known = true;
        }
    }
    if (!known) {
        return std::nullopt;
    }
    if (colon == std::string_view::npos) {
        return source;
    }
    std::string_view rest = text.substr(colon + 1);
    if (const std::size_t second = rest.rfind(':'); second != std::string_view::npos) {
        const auto address = parseIpv4Address(rest.substr(0, second));
        if (!address) {
            return std::nullopt;
        }
        source.address = *address;
        rest.remove_prefix(second + 1);
    }
    const auto port = parseDecimal(rest, 65535);
    if (!port || *port == 0) {
        return std::nullopt;
    }
    source.port = static_cast<std::uint16_t>(*port);
    return source;
}

std::string endpointText(Ipv4Address address, std::uint16_t port) {
    return ipv4Text(address) + ":" + std::to_string(port);
}

std::vector<Ipv4Network> acceptedSenders(const ListenSource& source,
                                         const std::vector<Ipv4Network>& allowed) {
    std::vector<Ipv4Network> senders{kLoopbackNetwork};
    if (!kLoopbackNetwork.contains(source.address) && !isMulticast(source.address) &&
        source.address != 0) {
        senders.push_back({source.address, 32});
    }
    senders.insert(senders.end(), allowed.begin(), allowed.end());
    return senders;
}

}  // namespace tarnwick
