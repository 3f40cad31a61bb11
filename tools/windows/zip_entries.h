#pragma once
// The names of the entries of a zip file (a jar), as its central directory
// lists them: what Java reads to find a class in a class path's jar.
#include <optional>
#include <string>
#include <vector>

namespace brv::stand_in {

// The entry names of the zip file at path ("net/minecraft/client/Minecraft.class"),
// in the directory's order; nothing when the file cannot be read or is no zip
// file (no end record, a directory out of place, or one of ZIP64's size).
std::optional<std::vector<std::string>> ZipEntryNames(const std::wstring& path);

}  // namespace brv::stand_in
