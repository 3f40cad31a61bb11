#pragma once
// Pointing the game's option file at the project's resource pack before every
// game start: one setting line is replaced, every other line stays as it was.
#include <optional>
#include <string>
#include <string_view>

namespace brv::storage {

struct OptionsRule {
  std::string match;        // a line containing this text (letter case included) matches
  std::string replacement;  // and becomes this whole line
};

// "skin:" -> "skin:brindlevale_combined.zip" for "rudida" and "rudida2019";
// "resourcePacks:" -> "resourcePacks:[\"brindlevale_combined.zip\"]" for
// "doduv" and "doreda"; std::nullopt for any other name.
std::optional<OptionsRule> OptionsRuleFor(std::string_view client);

// text split into lines (CR, LF or CR LF ends a line), every matching line
// replaced, and every line written back followed by CR LF. Bytes are not
// converted; an empty text stays empty.
std::string PatchOptionsText(std::string_view text, const OptionsRule& rule);

// Applies the client's rule to ClientFolder(client) + "options.txt" and
// replaces the file atomically. Throws std::system_error when the file is
// missing or cannot be read or written (the file is then as it was),
// std::invalid_argument for a client without a rule, and AppDataError.
void PatchOptionsFile(const std::string& client);

}  // namespace brv::storage
