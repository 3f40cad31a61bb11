#include "platform/windows/network_adapter.h"

#include <windows.h>
#include <nb30.h>

#include <cstring>

namespace brv::platform {
namespace {

// Runs one NetBIOS command; true when it answered with success.
bool RunNetbios(NCB& command) { return Netbios(&command) == NRC_GOODRET; }

// NCBENUM: the LAN adapter numbers, a count byte and the numbers in 256 bytes.
bool EnumerateAdapters(LANA_ENUM& adapters) {
  static_assert(sizeof(LANA_ENUM) == 256);
  NCB command{};
  command.ncb_command = NCBENUM;
  command.ncb_buffer = reinterpret_cast<PUCHAR>(&adapters);
  command.ncb_length = sizeof adapters;
  return RunNetbios(command) && adapters.length > 0;
}

bool ResetAdapter(UCHAR adapter) {
  NCB command{};
  command.ncb_command = NCBRESET;
  command.ncb_lana_num = adapter;
  return RunNetbios(command);
}

// NCBASTAT for the local adapter (the call name "*" and fifteen zero bytes)
// into a buffer that holds the adapter status record alone, without the
// table of names.
bool AdapterStatus(UCHAR adapter, ADAPTER_STATUS& status) {
  static_assert(sizeof(ADAPTER_STATUS) == 60);
  NCB command{};
  command.ncb_command = NCBASTAT;
  command.ncb_lana_num = adapter;
  command.ncb_callname[0] = '*';  // the rest of the name: zero bytes
  command.ncb_buffer = reinterpret_cast<PUCHAR>(&status);
  command.ncb_length = sizeof status;
  return RunNetbios(command);
}

}  // namespace

std::optional<HardwareAddress> windows::FirstAdapterAddress() {
  LANA_ENUM adapters{};
  if (!EnumerateAdapters(adapters)) return std::nullopt;
  const UCHAR first = adapters.lana[0];
  ADAPTER_STATUS status{};
  if (!ResetAdapter(first) || !AdapterStatus(first, status)) return std::nullopt;
  HardwareAddress address{};
  std::memcpy(address.data(), status.adapter_address, address.size());
  return address;
}

}  // namespace brv::platform
