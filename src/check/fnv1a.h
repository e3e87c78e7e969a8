// FNV-1a, 64 bits: the fingerprint of a place's bytes, of the lines read
// from VELDOR.DEF, and of a log's name.
#ifndef VELDOR_CHECK_FNV1A_H_
#define VELDOR_CHECK_FNV1A_H_

#include <cstddef>
#include <cstdint>

namespace check {

inline constexpr std::uint64_t kFnv1aStart = 0xCBF29CE484222325u;

// `hash` with `size` more bytes from `bytes` added.
inline std::uint64_t fnv1a(std::uint64_t hash, const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 0x100000001B3u;
  }
  return hash;
}

}  // namespace check

#endif  // VELDOR_CHECK_FNV1A_H_
