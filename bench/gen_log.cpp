// Writes a day's terminal log of a given size for the benchmarks.
//
//   veldor_gen_log SIZE OUTPUT      SIZE in bytes, or with K or M (KiB, MiB)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generated_log.h"

namespace {

long parse_size(const char* text) {
  char* end = nullptr;
  long size = std::strtol(text, &end, 10);
  if (*end == 'K' || *end == 'k') size *= 1024;
  if (*end == 'M' || *end == 'm') size *= 1024 * 1024;
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || parse_size(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: veldor_gen_log SIZE OUTPUT\n");
    return 2;
  }
  const std::string log = make_log(static_cast<std::size_t>(parse_size(argv[1])));
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  const bool ok = std::fwrite(log.data(), 1, log.size(), out) == log.size();
  if (std::fclose(out) != 0 || !ok) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
