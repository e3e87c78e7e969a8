// A scratch folder on the real disk for one test, removed afterwards, and
// whole-file reads and writes in binary.
#ifndef VELDOR_TESTS_SCRATCH_DIR_H_
#define VELDOR_TESTS_SCRATCH_DIR_H_

#include <filesystem>
#include <string>

struct ScratchDir {
  // A new folder under `parent` (the system's temporary folder when empty).
  explicit ScratchDir(const std::string& parent = "");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path path;
};

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Writes the bytes, making the folders on the way.  Returns false when
// that failed.
bool write_file(const std::filesystem::path& path, const std::string& bytes);

#endif  // VELDOR_TESTS_SCRATCH_DIR_H_
