/*
 * Finds a property in a query result by scanning from the front, folding only the letters A to Z,
 * so the locale has no influence and other bytes must match exactly.
 */
#include "platform/wmi.h"

namespace brv::platform {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

const WmiProperty* WmiObject::Find(std::string_view name) const {
  // The first match wins, and the returned pointer is valid only until the vector changes or is
  // destroyed.
  for (const auto& property : properties)
    if (EqualIgnoringCase(property.name, name)) return &property;
  return nullptr;
}

}  // namespace brv::platform
