#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tarnwick::test {

// The bytes of a file of tests/sources/fixtures.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TARNWICK_SOURCES_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tarnwick::test
