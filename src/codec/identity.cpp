#include "codec/identity.h"

#include "codec/hdd.h"
#include "codec/lan.h"
#include "codec/md5.h"

namespace brv::codec {

namespace {
// The cast matters where char is signed: the UTF-8 byte 0xC3 would be negative there and be
// trimmed as a control character.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string TrimIdentityText(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return std::string(text);
}

MachineIdentity ReadIdentityTexts(const DiskQueries& queries, const platform::IdentitySource& machine) {
  MachineIdentity identity;
  identity.primaryDisk = TrimIdentityText(DiskValue(queries.primary, machine));
  identity.secondaryDisk = TrimIdentityText(DiskValue(queries.secondary, machine));
  identity.volumeSerial = TrimIdentityText(ReadVolumeSerial(machine));
  identity.adapterAddress = TrimIdentityText(ReadAdapterAddress(machine));
  return identity;
}

bool HasUsablePrimaryDisk(const MachineIdentity& identity) { return identity.primaryDisk.size() >= 2; }

void CompleteIdentity(MachineIdentity& identity) {
  // WmiValueToText gives "NULL" for a null property; with four characters it would pass the length
  // test.
  if (identity.secondaryDisk == "NULL" || identity.secondaryDisk.size() < 2)
    identity.secondaryDisk = identity.volumeSerial;
  // Must follow the replacement, so that a volume serial standing in is hashed too.
  identity.fingerprint = Md5Hex(Md5OfText(identity.primaryDisk + identity.secondaryDisk));
}

std::optional<MachineIdentity> CollectMachineIdentity(const DiskQueries& queries,
                                                      const platform::IdentitySource& machine) {
  MachineIdentity identity = ReadIdentityTexts(queries, machine);
  if (!HasUsablePrimaryDisk(identity)) return std::nullopt;
  CompleteIdentity(identity);
  return identity;
}

}  // namespace brv::codec
