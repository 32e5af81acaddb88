#include "tests/support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarnwick::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
#ifdef _WIN32
    // A name of this process that no folder has yet.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() /
            ("tarnwick-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("no new temporary folder");
    }
#else
    std::string pattern = (fs::temp_directory_path() / "tarnwick-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code error;
    // Give back the rights that a test took away, so that everything can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::set<std::string> entryNamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace(name.begin(), name.end());
    }
    return names;
}

bool runningAsRoot() {
#ifdef _WIN32
    // Windows keeps everyone from writing a read-only file; Wine keeps the attribute as the file's
    // mode, which does not stop a root user running it. A file made read-only tells.
    static const bool writable = [] {
        const TempDir dir;
        const fs::path probe = dir.path() / "probe";
        writeBytes(probe, "");
        fs::permissions(probe, fs::perms::owner_read);
        std::FILE* file = _wfopen(probe.c_str(), L"ab");
        if (file != nullptr) {
            std::fclose(file);
        }
        return file != nullptr;
    }();
    return writable;
#else
    return ::geteuid() == 0;
#endif
}

}  // namespace tarnwick::test
