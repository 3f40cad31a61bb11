#include "server/php_serialized.h"

#include <charconv>

namespace brv::service {
namespace {

// Reads serialize()'s pieces from the front of a text; each step gives false
// once the text does not have the expected form.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  bool Literal(std::string_view expected) {
    if (rest_.substr(0, expected.size()) != expected) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  // A decimal count without sign or leading zero (PHP writes none).
  bool Count(std::size_t& count) {
    if (rest_.empty() || (rest_[0] == '0' && rest_.size() > 1 && rest_[1] != ':')) return false;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), count);
    if (error != std::errc() || end == rest_.data()) return false;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return true;
  }
  // s:LENGTH:"BYTES";
  bool String(std::string& value) {
    std::size_t length = 0;
    if (!Literal("s:") || !Count(length) || !Literal(":\"") || rest_.size() < length) return false;
    value.assign(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return Literal("\";");
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::optional<std::map<std::string, std::string>> ParsePhpStringArray(std::string_view text) {
  Reader reader(text);
  std::size_t count = 0;
  if (!reader.Literal("a:") || !reader.Count(count) || !reader.Literal(":{")) return std::nullopt;
  std::map<std::string, std::string> pairs;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key, value;
    if (!reader.String(key) || !reader.String(value) || !pairs.emplace(std::move(key), std::move(value)).second)
      return std::nullopt;
  }
  if (!reader.Literal("}") || !reader.AtEnd()) return std::nullopt;
  return pairs;
}

}  // namespace brv::service
