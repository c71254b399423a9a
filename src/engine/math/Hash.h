#pragma once
// Small hashes for looks that vary by name or by number (a zombie's build, a spark's direction):
// the same input gives the same picture on every run and every machine, with no random source.

#include <cstdint>
#include <string_view>

namespace holdout {

// FNV-1a over the bytes of `s`.
inline uint32_t hashName(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Every bit of `x` stirred into every bit of the result.
inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The low 24 bits of a hash as a number in [0, 1].
inline float unitOfHash(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace holdout
