#include "platform/wmi.h"

#include "common/ascii.h"

namespace brv::platform {
namespace {


}  // namespace

const WmiProperty* WmiObject::Find(std::string_view name) const {
  for (const auto& property : properties)
    if (EqualIgnoringAsciiCase(property.name, name)) return &property;
  return nullptr;
}

}  // namespace brv::platform
