#include "server/png_check.h"

#include "account/png_size.h"

namespace brv::service {

bool IsPngOfSize(std::string_view bytes, std::uint32_t width, std::uint32_t height) {
  // The launcher's own reader checks every chunk; the service also refuses
  // anything stored after the image's end.
  const auto size = account::ReadPngSize(bytes);
  return size && size->width == width && size->height == height && size->length == bytes.size();
}

}  // namespace brv::service
