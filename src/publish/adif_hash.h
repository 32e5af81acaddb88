#pragma once

#include <string_view>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tarnwick {

// The XXH3 hash (128 bits) of bytes given piece by piece: what proves that an ADIF file still
// begins with the bytes converted before. Its blocks are hashed with AVX2 where the build and
// the processor have it (and the record scan may use it: TARNWICK_SCAN).
class AdifHash {
  public:
    AdifHash();
    void add(std::string_view bytes);
    XXH128_hash_t digest() const { return XXH3_128bits_digest(&state_); }
    bool sameAs(const AdifHash& other) const {
        return XXH128_isEqual(digest(), other.digest()) != 0;
    }

  private:
    XXH3_state_t state_;
};

// The hash's update compiled for AVX2 (adif_hash_avx2.cpp), where it is built
// (TARNWICK_XXH3_AVX2).
void addWithAvx2(XXH3_state_t& state, std::string_view bytes);

}  // namespace tarnwick
