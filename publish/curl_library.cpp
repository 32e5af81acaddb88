/*
 * Binds libcurl at run time through the system's loader. The first call to curlLibrary opens the
 * library, fills a table of function pointers and runs libcurl's global initialisation; later
 * calls get the same table. A failure at any of these steps is thrown as std::runtime_error.
 */
#include "publish/curl_library.h"

#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tarnwick {

namespace {

// The system's loader: open a library, find a symbol, say why the last call failed.
#ifdef _WIN32
void* openLibrary(const char* file) {
    return reinterpret_cast<void*>(::LoadLibraryA(file));
}
void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}
std::string loaderError() {
    return "Windows error " + std::to_string(::GetLastError());
}
#else
void* openLibrary(const char* file) {
    // RTLD_NOW makes a missing dependency fail here, where it can be reported, and not at some
    // later call.
    return ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
}
void* findSymbol(void* library, const char* name) {
    return ::dlsym(library, name);
}
std::string loaderError() {
    // dlerror clears the message it returns, so it is called once and its result kept.
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown reason";
}
#endif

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
// The name is used twice: global_init fills library.global_init from the symbol curl_global_init,
// and decltype gives the pointer its matching type.
#define TARNWICK_CURL_LOOKUP(name)                                                              \
    library.name = reinterpret_cast<decltype(library.name)>(findSymbol(handle, "curl_" #name)); \
    if (library.name == nullptr) {                                                              \
        throw loadError(file, "it has no function curl_" #name);                                \
    }
    TARNWICK_CURL_FUNCTIONS(TARNWICK_CURL_LOOKUP)
#undef TARNWICK_CURL_LOOKUP
    return library;
}

const CurlLibrary& curlLibrary() {
    // An initialisation that throws is tried again on the next call.
    static const CurlLibrary library = [] {
        const CurlLibrary loaded = loadCurlLibrary(kCurlLibraryFile);
        // This must precede other libcurl work; the static's initialiser keeps it to one
        // successful run, even with several threads calling.
        const CURLcode code = loaded.global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            throw std::runtime_error(loaded.easy_strerror(code));
        }
        return loaded;
    }();
    return library;
}

}  // namespace tarnwick
