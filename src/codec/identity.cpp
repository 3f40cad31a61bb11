/*
 * Reads four machine texts, turns the identity down when the primary disk text is too short, and
 * only then settles the secondary disk text and hashes both. The check comes before the
 * completion, so an identity that is turned down gets no fingerprint.
 */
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

MachineIdentity ReadIdentityTexts(const Deployment& deployment, const platform::MachineRoots& roots) {
  MachineIdentity identity;
  identity.primaryDisk = TrimIdentityText(PrimaryDiskValue(deployment, roots));
  identity.secondaryDisk = TrimIdentityText(SecondaryDiskValue(deployment, roots));
  identity.volumeSerial = TrimIdentityText(ReadVolumeSerial(roots));
  identity.adapterAddress = TrimIdentityText(ReadAdapterAddress(roots.sysfs));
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

std::optional<MachineIdentity> CollectMachineIdentity(const Deployment& deployment,
                                                      const platform::MachineRoots& roots) {
  MachineIdentity identity = ReadIdentityTexts(deployment, roots);
  if (!HasUsablePrimaryDisk(identity)) return std::nullopt;
  CompleteIdentity(identity);
  return identity;
}

}  // namespace brv::codec
