#pragma once
// Field splitting shared by the codec and the login reply.

namespace brv::codec {
namespace split_detail {
inline bool IsSpace(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}
}  // namespace split_detail

template <typename Fn>
void ForEachField(std::string_view text, char delimiter, Fn&& fn) {
  const std::size_t n = text.size();
  auto at = [&](std::size_t i) { return i < n ? text[i] : '\0'; };
  std::size_t i = 0;
  while (split_detail::IsSpace(at(i))) ++i;
  while (at(i) != '\0') {
    const std::size_t start = i;
    while (static_cast<unsigned char>(at(i)) > 32 && at(i) != delimiter) ++i;
    fn(text.substr(start, i - start));
    while (split_detail::IsSpace(at(i))) ++i;
    if (at(i) == delimiter) {
      if (at(i + 1) == '\0') fn(std::string_view{});
      do {
        ++i;
      } while (split_detail::IsSpace(at(i)));
    }
  }
}

}  // namespace brv::codec
