/*
 * Cuts text down to a bounded stamp and orders stamps by their bytes; what exceeds the capacity is
 * dropped silently, so longer texts that share their first 24 bytes compare equal.
 */
#include "check/stamp.h"

#include <cstring>

namespace check {

Stamp::Stamp(const char* text) : Stamp(text, std::strlen(text)) {}

Stamp::Stamp(const char* bytes, std::size_t size) {
  const void* newline = std::memchr(bytes, '\n', size);
  if (newline != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes);
  const void* zero = std::memchr(bytes, '\0', size);
  if (zero != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
  size_ = size < kCapacity ? size : kCapacity;
  std::memcpy(bytes_, bytes, size_);
  bytes_[size_] = '\0';
}

int compare(const Stamp& a, const Stamp& b) {
  const std::size_t shorter = a.size_ < b.size_ ? a.size_ : b.size_;
  const int order = std::memcmp(a.bytes_, b.bytes_, shorter);
  if (order != 0) return order;
  // The shared bytes are equal, so length decides: "2026/12/19" (10 bytes) against "2026/12/19
  // 23:41:07" (19 bytes) gives -1.
  return a.size_ < b.size_ ? -1 : a.size_ > b.size_ ? 1 : 0;
}

}  // namespace check
