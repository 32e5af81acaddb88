#include "publish/curl_library.h"

#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace tarnwick {

#ifdef _WIN32
namespace {

CurlLibrary linkedCurlLibrary() {
    CurlLibrary library;
#define TARNWICK_CURL_LINK(name) library.name = &::curl_##name;
    TARNWICK_CURL_FUNCTIONS(TARNWICK_CURL_LINK)
#undef TARNWICK_CURL_LINK
    return library;
}

}  // namespace
#else
namespace {

// The system's loader: open a library, find a symbol, say why the last call failed.
void* openLibrary(const char* file) {
    return ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
}
void* findSymbol(void* library, const char* name) {
    return ::dlsym(library, name);
}
std::string loaderError() {
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown reason";
}

std::runtime_error loadError(const char* file, const std::string& reason) {
    return std::runtime_error(std::string("The FTP upload needs libcurl (") + file +
                              "), which cannot be loaded: " + reason);
}

}  // namespace

CurlLibrary loadCurlLibrary(const char* file) {
    // Never closed: libcurl keeps its global state for the rest of the run.
    void* handle = openLibrary(file);
    if (handle == nullptr) {
        throw loadError(file, loaderError());
    }
    CurlLibrary library;
#define TARNWICK_CURL_LOOKUP(name)                                                              \
    library.name = reinterpret_cast<decltype(library.name)>(findSymbol(handle, "curl_" #name)); \
    if (library.name == nullptr) {                                                              \
        throw loadError(file, "it has no function curl_" #name);                                \
    }
    TARNWICK_CURL_FUNCTIONS(TARNWICK_CURL_LOOKUP)
#undef TARNWICK_CURL_LOOKUP
    return library;
}
#endif

const CurlLibrary& curlLibrary() {
    // An initialisation that throws is tried again on the next call.
    static const CurlLibrary library = [] {
#ifdef _WIN32
        const CurlLibrary loaded = linkedCurlLibrary();
#else
        const CurlLibrary loaded = loadCurlLibrary(kCurlLibraryFile);
#endif
        const CURLcode code = loaded.global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            throw std::runtime_error(loaded.easy_strerror(code));
        }
        return loaded;
    }();
    return library;
}

}  // namespace tarnwick
