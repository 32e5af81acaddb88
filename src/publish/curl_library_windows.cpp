#include "publish/curl_library.h"

// libcurl is linked into the Windows programs (statically), so that no DLL has to lie beside
// them.
namespace tarnwick {

CurlLibrary systemCurlLibrary() {
    CurlLibrary library;
#define TARNWICK_CURL_LINK(name) library.name = &::curl_##name;
    TARNWICK_CURL_FUNCTIONS(TARNWICK_CURL_LINK)
#undef TARNWICK_CURL_LINK
    return library;
}

}  // namespace tarnwick
