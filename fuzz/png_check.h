#pragma once
// What both PNG targets check of ReadPngSize's answer.
#include <string_view>

namespace brv::fuzz {

// A size is given only for a whole image within the bytes, of at least one
// pixel each way, and the bytes up to its end alone give the same size.
void CheckPngSize(std::string_view bytes);

}  // namespace brv::fuzz
