#include "base/cp1250.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

TEST(Cp1250, PolishLettersHaveTheirCodePageBytes) {
    const std::string utf8 = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    const std::string bytes =
        "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    EXPECT_EQ(utf8ToCp1250(utf8), bytes);
    EXPECT_EQ(cp1250ToUtf8(bytes), utf8);
}

TEST(Cp1250, EveryDefinedByteSurvivesTheRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) {
            EXPECT_EQ(cp1250ToUtf8(std::string(1, static_cast<char>(b))), "\xEF\xBF\xBD") << b;
            continue;
        }
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1250(cp1250ToUtf8(byte)), byte) << b;
    }
}

TEST(Cp1250, WhatTheCodePageLacksBecomesOneQuestionMark) {
    const struct {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"a\xD0\xB6z", "a?z"},                       // Cyrillic zhe
        {"\xE6\x97\xA5", "?"},                       // CJK
        {"\xF0\x9F\x93\xA1!", "?!"},                 // four-byte sequence (satellite antenna)
        {"\xEF\xBF\xBD", "?"},                       // the replacement character itself
        {"\xC3", "?"},                               // cut short
        {"\xC3(", "?("},                             // missing continuation byte
        {"\xFF\xFE", "??"},                          // never a lead byte
        {"\xC0\xAF", "?"},                           // overlong "/"
        {"\xED\xA0\x80", "?"},                       // surrogate
        {"\xE2\x82\xAC \xE2\x80\x9E", "\x80 \x84"},  // euro sign, low double quote
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToCp1250(c.utf8), c.expected) << c.utf8;
    }
}

// A setting shows as UTF-8 when all of it is valid UTF-8, else as Windows-1250 throughout.
TEST(Cp1250, SettingShownAsUtf8OrWindows1250) {
    const struct {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"ftp.example.pl", "ftp.example.pl"},
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "Łódź"},   // UTF-8
        {"\xA3\xF3\x64\x9F", "Łódź"},               // Windows-1250
        {"\xC5\x82\xA3", "Ĺ\xE2\x80\x9AŁ"},         // mixed: all of it Windows-1250
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},           // the euro sign, valid UTF-8
        {"\xED\xA0\x80", "í\xC2\xA0\xE2\x82\xAC"},  // a surrogate is not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingShown(c.bytes), c.shown) << c.bytes;
    }
#ifndef _WIN32
    EXPECT_EQ(settingTyped("Łódź"), "Łódź");
#endif
}

}  // namespace
}  // namespace tarnwick
