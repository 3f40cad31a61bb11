#include "platform/protect.h"

#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/home_folder.h"
#include "platform/whole_file.h"

namespace brv::platform {

const std::string_view kProtectedPrefix = "brvsb1:";

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Zeroes the key when it goes away.
struct KeyHolder {
  Key bytes{};
  ~KeyHolder() { sodium_memzero(bytes.data(), bytes.size()); }
};

void InitSodium() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

std::string DataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const std::string home = UserHomeFolder();
  if (home.empty()) throw std::runtime_error("no home folder for the password key");
  return home + "/.local/share";
}

// Makes every missing folder of path's parent chain, mode 0700.
void MakeParentFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::system_error(errno, std::generic_category(), "create " + folder);
  }
}

bool IsKey(const std::optional<std::string>& bytes) {
  return bytes && bytes->size() == crypto_secretbox_KEYBYTES;
}

// Moves the key bytes into key and wipes them from their string.
void TakeKey(std::string& from, Key& to) {
  std::copy(from.begin(), from.end(), to.begin());
  sodium_memzero(from.data(), from.size());
}

// A key that others may read (copied in with loose rights, for example) is
// closed to them before it is used. When that fails it is still used: the
// player's remembered password must keep opening.
void KeepForOwnerAlone(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) chmod(path.c_str(), info.st_mode & 0700);
}

void LoadOrMakeKey(Key& key) {
  const std::string path = PasswordKeyPath();
  auto existing = ReadFileIfPresent(path);
  if (IsKey(existing)) {
    KeepForOwnerAlone(path);
    return TakeKey(*existing, key);
  }
  randombytes_buf(key.data(), key.size());
  const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
  MakeParentFolders(path);
  if (existing) {
    // Not a key (damaged, cut short): nothing can be opened with it anyway.
    ReplaceFileAtomically(path, bytes, 0600, ModeRule::kAlways);
    return;
  }
  if (CreateFileAtomically(path, bytes, 0600)) return;
  // Another launcher made the key first: use that one.
  auto made = ReadFileIfPresent(path);
  if (!IsKey(made)) throw std::runtime_error("the password key file is not a key");
  TakeKey(*made, key);
}

std::optional<std::vector<unsigned char>> HexDigits(std::string_view hex) {
  if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> bytes(hex.size() / 2);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
      length != bytes.size() || end != hex.data() + hex.size())
    return std::nullopt;
  return bytes;
}

}  // namespace

std::string PasswordKeyPath() { return DataFolder() + "/brindlevale/password.key"; }

std::string ProtectText(std::string_view plain) {
  if (plain.empty()) return {};
  InitSodium();
  KeyHolder key;
  LoadOrMakeKey(key.bytes);
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = sealed.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key.bytes.data());
  std::string hex(sealed.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), sealed.data(), sealed.size());
  hex.pop_back();
  return std::string(kProtectedPrefix) + hex;
}

std::optional<std::string> UnprotectText(std::string_view stored) {
  if (!stored.starts_with(kProtectedPrefix)) return std::nullopt;
  const auto sealed = HexDigits(stored.substr(kProtectedPrefix.size()));
  constexpr std::size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (!sealed || sealed->size() <= kOverhead) return std::nullopt;
  try {
    InitSodium();
    auto keyBytes = ReadFileIfPresent(PasswordKeyPath());
    if (!IsKey(keyBytes)) return std::nullopt;
    KeepForOwnerAlone(PasswordKeyPath());
    KeyHolder key;
    TakeKey(*keyBytes, key.bytes);
    std::string plain(sealed->size() - kOverhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   sealed->data() + crypto_secretbox_NONCEBYTES,
                                   sealed->size() - crypto_secretbox_NONCEBYTES, sealed->data(),
                                   key.bytes.data()) != 0)
      return std::nullopt;
    return plain;
  } catch (const std::exception&) {
    return std::nullopt;  // no readable key: the value does not open
  }
}

}  // namespace brv::platform
