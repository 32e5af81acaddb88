/*
 * Computes SHA-256 through one reusable libcrypto context, over bytes in memory or a file read in
 * pieces. The constructor starts the digest, add feeds it, and finish takes the result and starts
 * it again, so an object is ready for input at any time between calls. The free functions each use
 * an object of their own and share no state.
 */
#include "publish/sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <new>

#include "base/file_error.h"
#include "base/file_io.h"

namespace tarnwick {

struct Sha256::Context {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> evp;
};

namespace {
void check(int result) {
    if (result != 1) {
        throw std::bad_alloc();  // libcrypto's SHA-256 fails only for want of memory
    }
}
}  // namespace

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    context_->evp.reset(EVP_MD_CTX_new());
    if (!context_->evp) {
        throw std::bad_alloc();
    }
    check(EVP_DigestInit_ex(context_->evp.get(), EVP_sha256(), nullptr));
}

Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes) {
    check(EVP_DigestUpdate(context_->evp.get(), bytes.data(), bytes.size()));
}

std::string Sha256::finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    check(EVP_DigestFinal_ex(context_->evp.get(), digest, &size));
    // Without this restart the next add would fail, since a finalized context takes no more data.
    check(EVP_DigestInit_ex(context_->evp.get(), EVP_sha256(), nullptr));
    return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string sha256(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.finish();
}

std::string hexDigest(std::string_view digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const char c : digest) {
        // A plain char may be negative and would then index before kDigits; as unsigned, 0xAF
        // gives 10 and 15, thus "af".
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string sha256Hex(std::string_view bytes) {
    return hexDigest(sha256(bytes));
}

std::string sha256OfFile(const std::filesystem::path& path) {
    const FileHandle file = openFile(path, "rb");
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    const auto buffer = std::make_unique<char[]>(kChunk);
    Sha256 hash;
    for (;;) {
        // Cleared so that an older error is not reported for this read.
        errno = 0;
        const std::size_t got = std::fread(buffer.get(), 1, kChunk, file.get());
        hash.add(std::string_view(buffer.get(), got));
        // A short read means end or error. A file of exactly 65536 bytes takes a second read,
        // which yields 0 bytes.
        if (got < kChunk) {
            if (std::ferror(file.get())) {
                throwFileError(utf8FromPath(path), errno != 0 ? errno : EIO);
            }
            break;
        }
    }
    return hexDigest(hash.finish());
}

}  // namespace tarnwick
