#pragma once
// A property a fuzz target asserts. A broken one prints where it failed and
// aborts, which libFuzzer reports as a crash (keeping the input) and which
// fails a replay of the stored inputs.

namespace brv::fuzz {

[[noreturn]] void PropertyBroken(const char* property, const char* file, int line);

}  // namespace brv::fuzz

#define BRV_FUZZ_CHECK(property) \
  ((property) ? static_cast<void>(0) : ::brv::fuzz::PropertyBroken(#property, __FILE__, __LINE__))
