/*
 * Makes a folder with a random name, fills it on request and deletes the whole tree at the end.
 * Write and ReadFileBytes both use binary mode, so line ends pass through unchanged on every
 * platform.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace brv::test {

TempDir::TempDir() {
  // A new folder of its own (create_directory makes it only when nothing
  // stands there), readable by the user alone.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // A name already taken makes create_directory return false and the next one is tried; other
  // errors, such as a missing base folder, throw at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("brv-test-" + std::to_string(random() % 1000000000000ull));
    if (std::filesystem::create_directory(candidate)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  // A destructor must not throw, so errors end up here and cleaning goes on as far as it can.
  std::error_code ignored;
  // Give back write access first, so that tests that take it away clean up.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, so without the second test a link to a folder elsewhere would
    // change that folder's permissions. The change comes before the iterator moves on and enters
    // the folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, ignored);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path target = path_ / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings a failed write to light here; the stream's destructor would swallow it. A
  // failed open is caught as well.
  if (!out.flush()) throw std::runtime_error("cannot write " + target.string());
  return target.string();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace brv::test
