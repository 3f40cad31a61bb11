/*
 * Answers the launcher's four forms: login, balance, picture upload and launcher digest. Login
 * checks the password through the stored hash or the site's own check, then records a session in
 * accounts_; Balance and Upload rely on that record through RequireRecentLogin, so they work only
 * after a login from the same address. Version needs no login, just the right request word.
 * Refusals leave as RequestError, while a wrong password is an ordinary reply.
 */
#include "server/scripts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "codec/cp1251.h"
#include "server/account_names.h"
#include "server/password.h"
#include "server/png_check.h"
#include "server/protocol.h"
#include "server/request_error.h"

namespace brv::service {
namespace {

// Ties the form's type word to the exact picture size and to the DataFolder method that gives the
// target folder, so a new kind needs only a new row in the table.
struct PictureKind {
  const char* type;
  std::uint32_t width, height;
  std::filesystem::path (DataFolder::*folder)() const;
};

constexpr PictureKind kPictureKinds[] = {
    {"skin", 64, 32, &DataFolder::Skins},
    {"cloak", 22, 17, &DataFolder::Cloaks},
};

std::string NewSessionId() {
  StartSodium();
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  // Two hex digits for each of the 16 bytes, and one place for the terminating null: an id has 32
  // characters.
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// 0600, or 0640 in a folder whose group may read it.
mode_t PictureMode(const std::filesystem::path& folder) {
  struct stat info {};
  // The group needs both read and search permission on the folder; if stat fails, the picture
  // stays private to the owner.
  const bool groupReads = stat(folder.c_str(), &info) == 0 && (info.st_mode & S_IRGRP) && (info.st_mode & S_IXGRP);
  return groupReads ? 0640 : 0600;
}

// Replaces target with bytes so that a reader never sees half a file.
void WriteWhole(const std::filesystem::path& target, const std::string& bytes) {
  CreatePrivateFolder(target.parent_path());
  // Made beside the target, because rename replaces a file in one step only within one file
  // system. mkostemp writes the final name into this string, which the rename and the cleanup use.
  std::string temporary = target.string() + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot store the picture");
  fchmod(fd, PictureMode(target.parent_path()));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The bytes are forced to disk before the rename, so the target's name does not come to stand
  // for data not yet written.
  const bool complete = written == bytes.size() && fsync(fd) == 0;
  close(fd);
  if (!complete || std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw std::system_error(error, std::generic_category(), "cannot store the picture");
  }
}

// A name as the login limits count it when only the site's own check knows
// its account: in lower case (ASCII and Russian letters), so that changing
// the letter case of a name gains a guesser nothing.
std::string CountedName(std::string name) {
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // In windows-1251 both capital ranges lie 0x20 below their small letters: 0x41 becomes 0x61,
    // 0xC0 becomes 0xE0. The letter 0xA8 lies outside them and needs its own step.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDF)) c = static_cast<char>(byte + 0x20);
    if (byte == 0xA8) c = static_cast<char>(0xB8);  // Ё
  }
  return name;
}

}  // namespace

std::string Scripts::Login(const FormFields& form, const std::string& clientAddress) {
  const LoginPacket packet = SplitLoginPacket(UnpackFromLauncher(RequireField(form, "rawdata"), settings_.substitutions));
  const auto account = siteScript_ ? CheckOnSite(packet, clientAddress) : CheckStoredPassword(packet, clientAddress);
  if (!account) return "Bad";
  // Tested after the password, so a wrong password for a banned account still gets "Bad".
  if (account->banned) return "BANNED";
  // The launcher decodes the reply with its adapter address; with none it
  // could read no reply, so none is made.
  if (packet.adapterAddress.empty()) throw Malformed("login without an adapter address");
  SessionRecord session;
  session.id = NewSessionId();
  session.account = account->name;
  session.machine = packet;
  // The packet was copied whole; name and password are emptied so that the session keeps just the
  // machine fields.
  session.machine.name.clear();
  session.machine.password.clear();
  session.clientAddress = clientAddress;
  session.time = clock_();
  // Packed before the session is added: if packing throws, no session is left behind.
  const std::string reply = PackForLauncher(session.id + "|" + account->name, packet.adapterAddress, settings_.substitutions);
  accounts_.AddSession(session);
  return reply;
}

std::string Scripts::Balance(const FormFields& form, const std::string& clientAddress) {
  const std::string& name = RequireField(form, "name");
  return std::to_string(RequireRecentLogin(name, clientAddress).balance);
}

std::string Scripts::Upload(const FormFields& form, const std::string& clientAddress) {
  const std::string name = UnpackFromLauncher(RequireField(form, "user"), settings_.substitutions);
  const std::string& type = RequireField(form, "type");
  const PictureKind* kind = nullptr;
  for (const PictureKind& candidate : kPictureKinds)
    if (type == candidate.type) kind = &candidate;
  if (!kind) throw Malformed("unknown picture type");
  const std::string bytes = ParseUploadData(RequireField(form, "data"));
  // Comes before the picture check, so a caller without a recent login gets 403 whatever the bytes
  // hold.
  const AccountRecord account = RequireRecentLogin(name, clientAddress);
  if (!IsPngOfSize(bytes, kind->width, kind->height)) throw Malformed("not a PNG picture of the required size");
  // Named as the account is, whatever case the launcher sent.
  WriteWhole((data_.*kind->folder)() / (SafeFileStem(account.name) + ".png"), bytes);
  return "OK";
}

std::string Scripts::Version(const FormFields& form) {
  // The same word serves twice: it must arrive in rawdata, and it is the key of the reply.
  if (UnpackFromLauncher(RequireField(form, "rawdata"), settings_.substitutions) != settings_.versionWord)
    throw RequestError(kForbidden, "wrong request word");
  const auto digest = launcher_.Current();
  if (!digest) throw RequestError(kUnavailable, "no launcher is published");
  return PackForLauncher(*digest, settings_.versionWord, settings_.substitutions);
}

void Scripts::Admit(const std::string& clientAddress, const std::string& countedName) {
  if (!logins_.Admit(clientAddress, countedName)) throw RequestError(kUnavailable, "too many login attempts");
}

std::optional<AccountRecord> Scripts::CheckStoredPassword(const LoginPacket& packet, const std::string& clientAddress) {
  const auto account = accounts_.Find(packet.name);
  // A known account is counted under its source's spelling, so all spellings that Find accepts
  // share one count; an unknown name is counted as sent.
  const std::string& countedName = account ? account->name : packet.name;
  Admit(clientAddress, countedName);
  if (account) decoy_.Remember(*account);
  // For an unknown name the password goes through the decoy check, but the comma drops its result
  // and the answer stays false.
  const bool matches = account ? AccountPasswordMatches(*account, packet.password) : (decoy_.Run(packet.password), false);
  if (matches) return account;
  logins_.Failed(countedName);
  return std::nullopt;
}

std::optional<AccountRecord> Scripts::CheckOnSite(const LoginPacket& packet, const std::string& clientAddress) {
  // No account is looked up before the site's check, so there is no stored spelling to count by
  // and the folded name stands in. Admit and Failed must get the same form.
  const std::string countedName = CountedName(packet.name);
  Admit(clientAddress, countedName);
  auto account = siteScript_->LogIn(packet.name, packet.password);
  if (!account) logins_.Failed(countedName);
  return account;
}

AccountRecord Scripts::RequireRecentLogin(const std::string& name, const std::string& clientAddress) {
  const auto account = accounts_.Find(name);
  // With the clock at 10000 the login must date from 6400 or later by this cutoff. Unknown, banned
  // and not recently logged in give one and the same refusal, so the reply does not tell which
  // applied.
  if (!account || account->banned ||
      !accounts_.LoggedInSince(account->name, clientAddress, clock_() - kActionWindowSeconds))
    throw RequestError(kForbidden, "not logged in");
  return *account;
}

}  // namespace brv::service
