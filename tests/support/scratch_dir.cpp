/*
 * Makes a uniquely named folder that lives as long as its object, and moves whole files to and
 * from strings without translating line ends.
 */
#include "scratch_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& parent) {
  const fs::path base = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
#if defined(_WIN32)
  // No mkdtemp here: try random names until one is new.
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
    const fs::path candidate = base / ("veldor-test-" + std::to_string(random()));
    std::error_code error;
    // `path` is set only for a folder created here; an existing one makes create_directory return
    // false, and the next name is tried.
    if (fs::create_directory(candidate, error)) path = candidate;
  }
#else
  std::string pattern = (base / "veldor-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place. On failure `path` stays empty and the
  // destructor removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
#endif
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path.empty()) fs::remove_all(path, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool write_file(const fs::path& path, const std::string& bytes) {
  std::error_code ignored;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Flushed before the check, so that a write failing only when the buffer goes out is reported
  // too.
  out.flush();
  return out.good();
}
