/*
 * Feeds pieces into one running XXH3 state, so how they are split never alters the digest.
 */
#include "publish/adif_hash.h"

#include "conversion/scan_path.h"

namespace tarnwick {

AdifHash::AdifHash() {
    XXH3_128bits_reset(&state_);
}

void AdifHash::add(std::string_view bytes) {
#ifdef TARNWICK_XXH3_AVX2
    // Decided at the first call, then fixed for the process.
    static const bool avx2 = scan::chosenPath() != scan::Path::Plain;
    if (avx2) {
        addWithAvx2(state_, bytes);
        return;
    }
#endif
    XXH3_128bits_update(&state_, bytes.data(), bytes.size());
}

}  // namespace tarnwick
