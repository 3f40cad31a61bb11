#pragma once
// Pointing the game's option file at the project's resource pack before every
// game start: one setting line is replaced, every other line stays as it was.
#include <string>
#include <string_view>

#include "clients/game_client.h"

namespace brv::storage {

// text split into lines (CR, LF or CR LF ends a line), every matching line
// replaced, and every line written back followed by CR LF. Bytes are not
// converted; an empty text stays empty.
std::string PatchOptionsText(std::string_view text, const clients::OptionsRule& rule);

// Applies the client's rule to ClientFolder(client.name) + "options.txt" and
// replaces the file atomically. Throws std::system_error when the file is
// missing or cannot be read or written (the file is then as it was), and
// AppDataError.
void PatchOptionsFile(const clients::GameClient& client);

}  // namespace brv::storage
