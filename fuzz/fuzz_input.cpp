/*
 * Each read cuts its bytes off the front of one shared view, so the order of calls decides which
 * bytes a value gets. The texts point into the caller's buffer and must not outlive it.
 */
#include "fuzz/fuzz_input.h"

#include <algorithm>

namespace brv::fuzz {

FuzzInput::FuzzInput(const std::uint8_t* data, std::size_t size) : left_(AsText(data, size)) {}

std::uint8_t FuzzInput::Byte() {
  if (left_.empty()) return 0;
  const auto byte = static_cast<std::uint8_t>(left_.front());
  left_.remove_prefix(1);
  return byte;
}

std::string_view FuzzInput::Text() {
  const std::size_t length = std::min<std::size_t>(Byte(), left_.size());
  const std::string_view text = left_.substr(0, length);
  left_.remove_prefix(length);
  return text;
}

std::string_view FuzzInput::Rest() {
  const std::string_view rest = left_;
  left_ = {};
  return rest;
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  // Empty input gives a default view, whatever data points to.
  return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace brv::fuzz
