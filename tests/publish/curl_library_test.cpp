// Loading libcurl while the program runs: what the error says when it cannot be loaded.

#include "publish/curl_library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tarnwick {
namespace {

std::string loadFailure(const char* file) {
    try {
        loadCurlLibrary(file);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(loaded)";
}

TEST(CurlLibrary, FailureNamesFileAndReason) {
    EXPECT_EQ(loadFailure("libtarnwick-absent.so.1"),
              "The FTP upload needs libcurl (libtarnwick-absent.so.1), which cannot be loaded: "
              "libtarnwick-absent.so.1: cannot open shared object file: No such file or directory");
    // A library that is there but is not libcurl.
    EXPECT_EQ(loadFailure("libc.so.6"),
              "The FTP upload needs libcurl (libc.so.6), which cannot be loaded: it has no "
              "function curl_global_init");
}

}  // namespace
}  // namespace tarnwick
