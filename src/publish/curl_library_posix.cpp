#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "publish/curl_library.h"

namespace tarnwick {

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

CurlLibrary systemCurlLibrary() {
    return loadCurlLibrary(kCurlLibraryFile);
}

}  // namespace tarnwick
