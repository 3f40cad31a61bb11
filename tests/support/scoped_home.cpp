/*
 * Ties the redirection to the life of one Saved object: on Linux its ScopedEnv member sets HOME
 * when built and restores it when destroyed.
 */
#include "tests/support/scoped_home.h"

#ifdef _WIN32
#include "tests/windows/wine_support.h"
#else
#include "tests/support/scoped_env.h"
#endif

namespace brv::test {

#ifdef _WIN32
struct ScopedHome::Saved {
  explicit Saved(const std::filesystem::path& folder) : appData(folder) {}
  RedirectedAppData appData;
};
#else
struct ScopedHome::Saved {
  explicit Saved(const std::filesystem::path& folder) : home("HOME", folder.string()) {}
  ScopedEnv home;
};
#endif

ScopedHome::ScopedHome(const std::filesystem::path& folder) : saved_(std::make_unique<Saved>(folder)) {}
// Defaulted here because unique_ptr can delete Saved only where its definition is known.
ScopedHome::~ScopedHome() = default;

}  // namespace brv::test
