// A logout stamp: the time that follows a prefix on one of the host's
// lines, or the settings file's `*a` value, as bytes.  Stamps are compared
// as text, byte by byte, never read as dates.
#ifndef VELDOR_CHECK_STAMP_H_
#define VELDOR_CHECK_STAMP_H_

#include <cstddef>
#include <cstring>

namespace check {

class Stamp {
 public:
  // The most bytes a stamp holds: a log line gives at most 22, the `*a`
  // value at most 24.
  static constexpr std::size_t kCapacity = 24;

  Stamp() = default;
  // The bytes of `text` up to its first LF (or its terminator), at most
  // kCapacity of them.
  explicit Stamp(const char* text);
  Stamp(const char* bytes, std::size_t size);

  const char* text() const { return bytes_; }
  std::size_t size() const { return size_; }
  // Holds no time: nothing before its line end.
  bool empty() const { return size_ == 0; }
  // Could not be kept as a value line of VELDOR.DEF: it begins with '*'
  // (the line would read as a marker) or holds 0x1A (the file's text
  // would end there).
  bool unrecordable() const { return (size_ > 0 && bytes_[0] == '*') || std::memchr(bytes_, 0x1A, size_) != nullptr; }

  // Byte by byte as unsigned values; a proper prefix is the smaller.
  // Returns <0, 0 or >0.
  friend int compare(const Stamp& a, const Stamp& b);
  friend bool operator==(const Stamp& a, const Stamp& b) { return compare(a, b) == 0; }

 private:
  std::size_t size_ = 0;
  char bytes_[kCapacity + 1] = {};
};

}  // namespace check

#endif  // VELDOR_CHECK_STAMP_H_
