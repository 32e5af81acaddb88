// Compiled with AVX2 (src/publish/CMakeLists.txt): xxHash's inlined functions pick their AVX2
// code in this file alone.
#include "publish/adif_hash.h"

namespace tarnwick {

void addWithAvx2(XXH3_state_t& state, std::string_view bytes) {
    XXH3_128bits_update(&state, bytes.data(), bytes.size());
}

}  // namespace tarnwick
