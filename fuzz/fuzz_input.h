#pragma once
// The bytes a fuzzer hands to a target, read as the several values the target
// needs: texts of at most 255 bytes, each after a byte giving its length, and
// the rest as one last text. Every byte string is some input, so the fuzzer
// may change any byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brv::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size);

  // The next byte; 0 once everything is taken.
  std::uint8_t Byte();
  // The next text: its length (one byte), then that many bytes, fewer when the
  // input ends first.
  std::string_view Text();
  // Everything not taken yet.
  std::string_view Rest();

 private:
  std::string_view left_;
};

// The whole input as one text.
std::string_view AsText(const std::uint8_t* data, std::size_t size);

}  // namespace brv::fuzz
