#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

// SHA-256 by OpenSSL's libcrypto (which uses the processor's SHA extensions where it has them),
// fed in pieces of any size.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::string_view bytes);
    // The digest (32 bytes); the hash starts over afterwards.
    std::string finish();

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The SHA-256 digest of `bytes` (32 bytes).
std::string sha256(std::string_view bytes);

// A digest as lower-case hexadecimal digits.
std::string hexDigest(std::string_view digest);

// The hexadecimal SHA-256 of `bytes`.
std::string sha256Hex(std::string_view bytes);

// The hexadecimal SHA-256 of a file's bytes; throws a file error naming the file when it cannot
// be read.
std::string sha256OfFile(const std::filesystem::path& path);

}  // namespace tarnwick
