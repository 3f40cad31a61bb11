#pragma once
// The session hand-off to the started game.
#include <string>

#include "account/session.h"
#include "deployment/deployment.h"

namespace brv::account {

// The hand-off file's content: the stored packet form of SessionId through the
// hand-off substitution (codec::WideSubstituteText over its Windows-1251
// characters), split into lines, each followed by CR LF.
std::string HandOffFileContent(const deployment::Deployment& deployment, const Session& session);

// Writes HandOffFileContent to storage::CacheFolder() + the deciphered hand-off
// file name, replacing any file there atomically (platform/atomic_file.h: a
// temporary file of mode 0600 beside it, flushed and renamed), readable and
// writable by the user alone (mode 0600, also when an old file had another).
// The caller, the ttPC timer, then ends the program. Throws std::system_error
// when the file cannot be written (the cache folder is not created here),
// storage::AppDataError without a home folder, codec::PacketError when a
// constant does not decipher.
void WriteHandOffFile(const deployment::Deployment& deployment, const Session& session);

}  // namespace brv::account
