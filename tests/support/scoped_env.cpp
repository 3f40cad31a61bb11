#include "tests/support/scoped_env.h"

#include <cstdlib>

namespace brv::test {

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // The C library's copy, which getenv reads, and the process's own, which
  // child programs inherit, both change.
  _putenv_s(name.c_str(), value.value_or("").c_str());
#else
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
#endif
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  SetEnv(name_, value);
}

ScopedEnv::~ScopedEnv() { SetEnv(name_, old_); }

}  // namespace brv::test
