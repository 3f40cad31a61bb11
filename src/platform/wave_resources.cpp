// The WAVE sounds embedded in the program. Their bytes come from a build step
// (tools/host/clickgen.cpp writes the click).
#include <algorithm>

#include "common/ascii.h"
#include "platform/wave.h"

namespace brv::platform {

extern const std::uint8_t kClickWave[];
extern const std::size_t kClickWaveSize;

namespace {


}  // namespace

std::optional<std::span<const std::uint8_t>> FindWaveResource(std::string_view name) {
  struct Resource {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
  };
  const Resource resources[] = {{"CLICK", {kClickWave, kClickWaveSize}}};
  for (const Resource& resource : resources)
    if (EqualIgnoringAsciiCase(resource.name, name)) return resource.bytes;
  return std::nullopt;
}

}  // namespace brv::platform
