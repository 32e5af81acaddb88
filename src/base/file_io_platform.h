#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

// What the file layer asks of the system, one implementation a platform
// (file_io_posix.cpp, file_io_windows.cpp).
namespace tarnwick {

// fopen() for a path of any characters; null with errno set when it fails.
std::FILE* openStdFile(const std::filesystem::path& path, const char* mode);

// Makes what was written to an open file (flushed) reach the disk; the error number, 0 when
// it could.
int syncFile(std::FILE* file);

// Cuts an open file to `size` bytes; the error number, 0 when it could.
int cutFile(std::FILE* file, std::uint64_t size);

}  // namespace tarnwick
