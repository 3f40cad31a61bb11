#include "platform/protect.h"

#include <windows.h>
#include <dpapi.h>

#include <stdexcept>
#include <vector>

#include "common/ascii.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {

const std::string_view kProtectedPrefix = "brvdp1:";

namespace {

// Binds the protected bytes to this program's use as well as to the user.
constexpr char kEntropy[] = "brindlevale password";

// The blob only borrows the bytes, so they must outlive it; the const_cast is there because
// DATA_BLOB has no const form.
DATA_BLOB Blob(const void* data, std::size_t size) {
  return DATA_BLOB{static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(data))};
}

// The terminating zero is left out of the entropy.
DATA_BLOB Entropy() { return Blob(kEntropy, sizeof kEntropy - 1); }

// Frees what the protection functions hand out, wiping it first.
struct LocalBlob {
  // Stays null when the call fails, and the destructor then frees nothing.
  DATA_BLOB blob{};
  ~LocalBlob() {
    if (blob.pbData != nullptr) {
      SecureZeroMemory(blob.pbData, blob.cbData);
      LocalFree(blob.pbData);
    }
  }
};

std::optional<std::vector<BYTE>> HexDigits(std::string_view hex) {
  if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
  std::vector<BYTE> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigitValue(hex[2 * i]), low = HexDigitValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<BYTE>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

std::string ProtectText(std::string_view plain) {
  // An empty text is stored as an empty text without prefix, for which UnprotectText gives
  // nullopt.
  if (plain.empty()) return {};
  DATA_BLOB in = Blob(plain.data(), plain.size());
  DATA_BLOB entropy = Entropy();
  LocalBlob out;
  if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
    throw std::runtime_error("the password cannot be protected");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stored(kProtectedPrefix);
  for (DWORD i = 0; i < out.blob.cbData; ++i) {
    // High digit first, the order HexDigits reads.
    stored += kHex[out.blob.pbData[i] >> 4];
    stored += kHex[out.blob.pbData[i] & 0xF];
  }
  return stored;
}

std::optional<std::string> UnprotectText(std::string_view stored) {
  if (!stored.starts_with(kProtectedPrefix)) return std::nullopt;
  auto sealed = HexDigits(stored.substr(kProtectedPrefix.size()));
  if (!sealed) return std::nullopt;
  DATA_BLOB in = Blob(sealed->data(), sealed->size());
  DATA_BLOB entropy = Entropy();
  LocalBlob out;
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

}  // namespace brv::platform
