#pragma once
// Sets an environment variable (or removes it, with std::nullopt) for one
// scope and puts the old value back when it goes away. On Windows an empty
// value cannot be stored: setting "" removes the variable there.
#include <optional>
#include <string>

namespace brv::test {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Sets (or, with std::nullopt, removes) the variable for the rest of the program.
void SetEnv(const std::string& name, const std::optional<std::string>& value);

}  // namespace brv::test
