#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick {

// SHA-256 (FIPS 180-4), fed in pieces of any size.
class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void add(std::string_view bytes);
    Digest finish();  // the digest; the object starts over afterwards

  private:
    void compress(const std::uint8_t* blocks, std::size_t count);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t used_ = 0;  // bytes waiting in block_
    std::uint64_t length_ = 0;
};

// The digest as 64 lower-case hexadecimal digits.
std::string hexDigest(const Sha256::Digest& digest);

// The hexadecimal SHA-256 of `bytes`.
std::string sha256Hex(std::string_view bytes);

// The hexadecimal SHA-256 of a file's bytes; throws a file error naming the file when it cannot
// be read.
std::string sha256OfFile(const std::filesystem::path& path);

}  // namespace tarnwick
