#include "publish/curl_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tarnwick {

namespace {

std::runtime_error loadError(const char* file, const std::string& reason) {
    return std::runtime_error(std::string("The FTP upload needs libcurl (") + file +
                              "), which cannot be loaded: " + reason);
}

}  // namespace

CurlLibrary loadCurlLibrary(const char* file) {
    // Never closed: libcurl keeps its global state for the rest of the run.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw loadError(file, ::dlerror());
    }
    CurlLibrary library;
#define TARNWICK_CURL_LOOKUP(name)                                                           \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, "curl_" #name)); \
    if (library.name == nullptr) {                                                           \
        throw loadError(file, "it has no function curl_" #name);                             \
    }
    TARNWICK_CURL_FUNCTIONS(TARNWICK_CURL_LOOKUP)
#undef TARNWICK_CURL_LOOKUP
    return library;
}

const CurlLibrary& curlLibrary() {
    // An initialisation that throws is tried again on the next call.
    static const CurlLibrary library = [] {
        const CurlLibrary loaded = loadCurlLibrary(kCurlLibraryFile);
        const CURLcode code = loaded.global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            throw std::runtime_error(loaded.easy_strerror(code));
        }
        return loaded;
    }();
    return library;
}

}  // namespace tarnwick
