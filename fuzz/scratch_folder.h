#pragma once
// A folder of a target's own for the files it sets up, made fresh under the
// system's temporary folder the first time it is asked for and removed with
// everything in it when the program ends. Two targets running at once never
// share one.
#include <filesystem>

namespace brv::fuzz {

const std::filesystem::path& ScratchFolder();

}  // namespace brv::fuzz
