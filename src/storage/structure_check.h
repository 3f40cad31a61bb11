#pragma once
// The check, just before the game starts, that a client's code folders hold
// only the client's own files: every other entry is deleted, and an entry
// that cannot be deleted ends the launcher with a message.
#include <string>
#include <vector>

#include "clients/game_client.h"
#include "common/host.h"

namespace brv::storage {

// The folders CheckClient looks into for client, in order: the client's
// checked folders as paths of its client folder.
std::vector<std::string> CheckedFolders(const clients::GameClient& client);

// Deletes (as files) the entries of folder (ending in "/") that are not "."
// or "..", not on the client's allowed names (compared whole and with letter
// case) and carry at least one classic attribute bit; sub-folders are not
// emptied, so a foreign sub-folder cannot be deleted.
// A missing folder is passed over. When an entry cannot be deleted, or the
// folder cannot be listed, shows "Структура игрового клиента нарушена!
// \rПопробуйте перезагрузить компьютер и удалить папку: \r" + ClientFolder(client.name)
// and throws ProgramEnd.
void CheckClientStructure(Host& host, const clients::GameClient& client, const std::string& folder);

// CheckClientStructure over CheckedFolders(client), then, for a client that
// deletes the project's files, DeleteProjectFiles on its folder. Throws
// ProgramEnd as CheckClientStructure does.
void CheckClient(Host& host, const clients::GameClient& client);

// Deletes (as files) the entries of folder (ending in "/") whose names match
// "brindlevale*.*" (letter case ignored) and carry at least one classic
// attribute bit, in listing order, and stops at the first that cannot be
// deleted. Never reports anything.
void DeleteProjectFiles(const std::string& folder) noexcept;

}  // namespace brv::storage
