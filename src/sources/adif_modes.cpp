#include "sources/adif_modes.h"

namespace tarnwick {

namespace {

struct Submode {
    std::string_view name;
    std::string_view group;
};

// The sub-modes that loggers name on their own, with ADIF's group of each.
constexpr Submode kSubmodes[] = {
    {"FT4", "MFSK"},          {"Q65", "MFSK"},
    {"JS8", "MFSK"},          {"FST4", "MFSK"},
    {"FST4W", "MFSK"},        {"JTMS", "MFSK"},
    {"MFSK4", "MFSK"},        {"MFSK8", "MFSK"},
    {"MFSK11", "MFSK"},       {"MFSK16", "MFSK"},
    {"MFSK22", "MFSK"},       {"MFSK31", "MFSK"},
    {"MFSK32", "MFSK"},       {"MFSK64", "MFSK"},
    {"MFSK128", "MFSK"},      {"PSK31", "PSK"},
    {"PSK63", "PSK"},         {"PSK63F", "PSK"},
    {"PSK125", "PSK"},        {"PSK250", "PSK"},
    {"PSK500", "PSK"},        {"PSK1000", "PSK"},
    {"BPSK31", "PSK"},        {"BPSK63", "PSK"},
    {"BPSK125", "PSK"},       {"QPSK31", "PSK"},
    {"QPSK63", "PSK"},        {"QPSK125", "PSK"},
    {"QPSK250", "PSK"},       {"QPSK500", "PSK"},
    {"USB", "SSB"},           {"LSB", "SSB"},
    {"C4FM", "DIGITALVOICE"}, {"DSTAR", "DIGITALVOICE"},
    {"DMR", "DIGITALVOICE"},  {"FREEDV", "DIGITALVOICE"},
    {"M17", "DIGITALVOICE"},
};

std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

}  // namespace

AdifMode adifModeOf(std::string_view name) {
    std::string mode = capitals(name);
    for (const Submode& submode : kSubmodes) {
        if (mode == submode.name) {
            return {std::string(submode.group), std::move(mode)};
        }
    }
    return {std::move(mode), {}};
}

}  // namespace tarnwick
