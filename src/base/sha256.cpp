/*
 * Computes SHA-256 digests of bytes given in pieces. add() first completes a partly filled 64-byte
 * block, then compresses whole blocks straight from the caller's bytes and keeps the rest;
 * finish() pads, reads the digest out of the state and makes the object new again. The block work
 * goes to the function that sha256Blocks() returns, and the text and file helpers run through the
 * same class.
 */
#include "base/sha256.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/file_error.h"
#include "base/file_io.h"
#include "base/sha256_blocks.h"

namespace tarnwick {

namespace {

// The initial hash value set by the SHA-256 standard.
constexpr std::array<std::uint32_t, 8> kInitialState = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

}  // namespace

Sha256::Sha256() : state_(kInitialState) {}

void Sha256::compress(const std::uint8_t* blocks, std::size_t count) {
    // add() passes 0 when less than a whole block is left.
    if (count > 0) {
        sha256Blocks()(state_.data(), blocks, count);
    }
}

void Sha256::add(std::string_view bytes) {
    length_ += bytes.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    // With 60 bytes kept and 200 added, 4 complete the block, 192 are compressed as three blocks
    // and the last 4 are kept.
    if (used_ > 0) {
        const std::size_t take = std::min(left, block_.size() - used_);
        std::copy(data, data + take, block_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += take;
        data += take;
        left -= take;
        if (used_ < block_.size()) {
            return;
        }
        compress(block_.data(), 1);
        used_ = 0;
    }
    const std::size_t whole = left / block_.size();
    compress(data, whole);
    data += whole * block_.size();
    left -= whole * block_.size();
    std::copy(data, data + left, block_.begin());
    // Less than a block is left between calls, so finish() has room for its mark byte.
    used_ = left;
}

Sha256::Digest Sha256::finish() {
    // The padding holds the length of the message in bits, so it is taken before any padding goes
    // in.
    const std::uint64_t bits = length_ * 8;
    block_[used_++] = 0x80;
    // The length needs bytes 56 to 63. With 55 bytes kept, the mark makes used_ 56 and one block
    // is enough; with 56 it becomes 57, so this block is filled up with zeros and the length goes
    // into another.
    if (used_ > 56) {
        std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end(), 0);
        compress(block_.data(), 1);
        used_ = 0;
    }
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.begin() + 56, 0);
    for (int i = 0; i < 8; ++i) {
        // Highest byte first: a message of 3 bytes has 24 bits, so byte 63 is 0x18 and the seven
        // before it are 0.
        block_[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    compress(block_.data(), 1);
    Digest digest;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Each state word also goes out highest byte first, whatever the machine's byte order.
            digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
        }
    }
    *this = Sha256();
    return digest;
}

std::string hexDigest(const Sha256::Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        // The high half comes first: 0xAF gives "af".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hexDigest(hash.finish());
}

std::string sha256OfFile(const std::filesystem::path& path) {
    const FileHandle file = openFile(path, "rb");
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    const auto buffer = std::make_unique<char[]>(kChunk);
    Sha256 hash;
    for (;;) {
        const std::size_t got = std::fread(buffer.get(), 1, kChunk, file.get());
        hash.add(std::string_view(buffer.get(), got));
        // A short read is the end or an error; after an error no digest of the part read is
        // returned.
        if (got < kChunk) {
            if (std::ferror(file.get())) {
                throwFileError(utf8FromPath(path), errno);
            }
            break;
        }
    }
    return hexDigest(hash.finish());
}

}  // namespace tarnwick
