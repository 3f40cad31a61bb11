// Windows: the user's Internet settings, written as the system's settings
// page writes them: the values ProxyEnable, ProxyServer, ProxyOverride and
// AutoConfigURL, and the connection's settings record that WinHTTP reads
// (Connections\DefaultConnectionSettings; Wine's WinHTTP reads the record
// alone).
#include "tests/support/proxy_settings.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brv::test {
namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr const wchar_t* kConnectionsKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// The record's flags.
constexpr std::uint32_t kDirect = 0x1, kProxy = 0x2, kScript = 0x4, kAutoDetect = 0x8;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// One registry value as it was, put back (or removed again) when the
// settings go.
class SavedValue {
 public:
  SavedValue(const wchar_t* key, const wchar_t* name) : key_(key), name_(name) {
    DWORD type = 0, size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key_, name_, RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS) return;
    std::vector<BYTE> bytes(size);
    if (RegGetValueW(HKEY_CURRENT_USER, key_, name_, RRF_RT_ANY, &type, bytes.data(), &size) == ERROR_SUCCESS)
      old_ = Value{type, std::move(bytes)};
  }
  ~SavedValue() {
    if (old_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, old_->type, old_->bytes.data(),
                      static_cast<DWORD>(old_->bytes.size()));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, key_, name_);
    }
  }
  SavedValue(const SavedValue&) = delete;
  SavedValue& operator=(const SavedValue&) = delete;

  void Set(DWORD type, const void* bytes, std::size_t size) const {
    if (RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, type, bytes, static_cast<DWORD>(size)) != ERROR_SUCCESS)
      throw std::runtime_error("cannot write the proxy settings");
  }
  void SetText(const std::string& text) const {
    const std::wstring wide = Wide(text);
    Set(REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  }
  void SetNumber(DWORD number) const { Set(REG_DWORD, &number, sizeof number); }
  void Remove() const { RegDeleteKeyValueW(HKEY_CURRENT_USER, key_, name_); }

 private:
  struct Value {
    DWORD type;
    std::vector<BYTE> bytes;
  };
  const wchar_t* key_;
  const wchar_t* name_;
  std::optional<Value> old_;
};

void AppendNumber(std::vector<BYTE>& record, std::uint32_t number) {
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<BYTE>(number >> (8 * i)));
}

void AppendText(std::vector<BYTE>& record, const std::string& text) {
  AppendNumber(record, static_cast<std::uint32_t>(text.size()));
  record.insert(record.end(), text.begin(), text.end());
}

// The connection's settings record: its version (0x46), a change counter,
// the flags, the proxy, the bypass list, the script's address, and what
// the system keeps of its last auto-detection (nothing here).
std::vector<BYTE> ConnectionRecord(const ProxySettings& settings) {
  std::uint32_t flags = kDirect;
  if (!settings.proxy.empty()) flags |= kProxy;
  if (!settings.scriptUrl.empty()) flags |= kScript;
  if (settings.autoDetect) flags |= kAutoDetect;
  std::vector<BYTE> record;
  AppendNumber(record, 0x46);
  AppendNumber(record, 1);
  AppendNumber(record, flags);
  AppendText(record, settings.proxy);
  AppendText(record, settings.bypass);
  AppendText(record, settings.scriptUrl);
  record.resize(record.size() + 32, 0);
  return record;
}

}  // namespace

struct ScopedProxySettings::Saved {
  SavedValue enable{kSettingsKey, L"ProxyEnable"};
  SavedValue server{kSettingsKey, L"ProxyServer"};
  SavedValue bypass{kSettingsKey, L"ProxyOverride"};
  SavedValue script{kSettingsKey, L"AutoConfigURL"};
  SavedValue record{kConnectionsKey, L"DefaultConnectionSettings"};
};

ScopedProxySettings::ScopedProxySettings(const ProxySettings& settings) : saved_(std::make_unique<Saved>()) {
  saved_->enable.SetNumber(settings.proxy.empty() ? 0 : 1);
  saved_->server.SetText(settings.proxy);
  saved_->bypass.SetText(settings.bypass);
  if (settings.scriptUrl.empty())
    saved_->script.Remove();
  else
    saved_->script.SetText(settings.scriptUrl);
  const std::vector<BYTE> record = ConnectionRecord(settings);
  saved_->record.Set(REG_BINARY, record.data(), record.size());
}

ScopedProxySettings::~ScopedProxySettings() = default;

}  // namespace brv::test
