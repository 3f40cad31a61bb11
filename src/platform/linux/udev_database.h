#pragma once
// Reading udev's database directly: one file per device ("b254:0" for a block
// device), whose "E:KEY=value" lines are the device's properties. Read as
// files rather than through libudev so that the folder can be a parameter.
#include <map>
#include <string>

namespace brv::platform {

using UdevProperties = std::map<std::string, std::string>;

// The properties of the block device with the given "major:minor" number, from
// the database folder udevData. Empty when the device has no entry or the file
// cannot be read.
UdevProperties ReadUdevBlockProperties(const std::string& udevData, const std::string& majorMinor);

// Undoes udev's "\xHH" escapes (as in ID_MODEL_ENC).
std::string UnescapeUdevText(const std::string& text);

}  // namespace brv::platform
