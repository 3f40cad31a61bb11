// netbios-answer: what NetBIOS answers in this prefix, for the end-to-end
// cases to compare the launcher's adapter text with. One line for each
// adapter number that NCBENUM lists, in its order: the number and the
// adapter's address as 12 upper-case hex digits, from NCBRESET and NCBASTAT
// of the local adapter with room for its table of names. Exit code 0 when
// NCBENUM answered, 1 when not.
#include <windows.h>
#include <nb30.h>

#include <cstdio>

namespace {

// The adapter status record and the table of names that follows it.
struct StatusWithNames {
  ADAPTER_STATUS status;
  NAME_BUFFER names[30];
};

// One command; callName: "*" for the local adapter's status.
UCHAR Run(UCHAR code, UCHAR adapter, void* buffer, WORD length, char callName = 0) {
  NCB command{};
  command.ncb_command = code;
  command.ncb_lana_num = adapter;
  command.ncb_callname[0] = static_cast<UCHAR>(callName);
  command.ncb_buffer = static_cast<PUCHAR>(buffer);
  command.ncb_length = length;
  return Netbios(&command);
}

}  // namespace

int main() {
  LANA_ENUM adapters{};
  if (Run(NCBENUM, 0, &adapters, sizeof adapters) != NRC_GOODRET) return 1;
  for (UCHAR i = 0; i < adapters.length; ++i) {
    const UCHAR adapter = adapters.lana[i];
    StatusWithNames answer{};
    const UCHAR reset = Run(NCBRESET, adapter, nullptr, 0);
    const UCHAR status = Run(NCBASTAT, adapter, &answer, sizeof answer, '*');
    std::printf("%u ", adapter);
    if (reset == NRC_GOODRET && status == NRC_GOODRET)
      for (const UCHAR byte : answer.status.adapter_address) std::printf("%02X", byte);
    std::printf("\n");
  }
  return 0;
}
