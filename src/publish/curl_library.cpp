#include "publish/curl_library.h"

#include <stdexcept>

namespace tarnwick {

const CurlLibrary& curlLibrary() {
    // An initialisation that throws is tried again on the next call.
    static const CurlLibrary library = [] {
        const CurlLibrary loaded = systemCurlLibrary();
        const CURLcode code = loaded.global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) {
            throw std::runtime_error(loaded.easy_strerror(code));
        }
        return loaded;
    }();
    return library;
}

}  // namespace tarnwick
