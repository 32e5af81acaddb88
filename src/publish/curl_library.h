#pragma once

#include <curl/curl.h>

namespace tarnwick {

// The libcurl functions that the FTP client calls.
#define TARNWICK_CURL_FUNCTIONS(X) \
    X(global_init)                 \
    X(easy_init)                   \
    X(easy_setopt)                 \
    X(easy_getinfo)                \
    X(easy_perform)                \
    X(easy_strerror)               \
    X(easy_cleanup)                \
    X(slist_append)                \
    X(slist_free_all)              \
    X(multi_init)                  \
    X(multi_add_handle)            \
    X(multi_perform)               \
    X(multi_timeout)               \
    X(multi_poll)                  \
    X(multi_info_read)             \
    X(multi_remove_handle)         \
    X(multi_cleanup)

// libcurl's functions. On Linux libcurl is loaded while the program runs rather than linked:
// only a program that uploads pays for loading it and the thirty-odd TLS, Kerberos and LDAP
// libraries it pulls in. On Windows it is linked into the executables, which need no DLL
// beside them. Each member is the libcurl function of that name without its "curl_" prefix.
struct CurlLibrary {
#define TARNWICK_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    TARNWICK_CURL_FUNCTIONS(TARNWICK_CURL_MEMBER)
#undef TARNWICK_CURL_MEMBER
};

// libcurl's functions as this system provides them: loaded from kCurlLibraryFile when an upload
// first connects (curl_library_posix.cpp), or linked into the program (curl_library_windows.cpp).
// Throws std::runtime_error when they cannot be had.
CurlLibrary systemCurlLibrary();

#ifndef _WIN32
// The file that holds libcurl's current interface.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// Loads `file` and looks up every function of CurlLibrary in it. Throws std::runtime_error,
// naming the file and what failed, when it cannot be loaded or lacks one of the functions.
CurlLibrary loadCurlLibrary(const char* file);
#endif

// libcurl (on Linux kCurlLibraryFile, loaded) initialised (curl_global_init) on the first
// call, kept for the rest of the run. Throws as loadCurlLibrary, or with libcurl's text when it
// fails to initialise; a later call tries again.
const CurlLibrary& curlLibrary();

}  // namespace tarnwick
