#pragma once
// The machine identity that every login sends: collected once at start-up and
// kept for the whole run, collected again by the identity integrity check.
#include <optional>
#include <string>
#include <string_view>

#include "codec/disk_query.h"
#include "platform/identity_source.h"

namespace brv::codec {

struct MachineIdentity {
  std::string fingerprint;    // MachineFingerprint: 32 upper-case hex digits
  std::string primaryDisk;    // PrimaryDiskValue
  std::string secondaryDisk;  // SecondaryDiskValue, after the replacement rule
  std::string volumeSerial;   // VolumeSerialText
  std::string adapterAddress; // AdapterAddressText, may be empty

  bool operator==(const MachineIdentity&) const = default;
};

// text without the characters of codes 0 to 32 at both ends.
std::string TrimIdentityText(std::string_view text);

// The four texts of machine, each trimmed, read in the order primary disk,
// secondary disk, volume serial, adapter address; the fingerprint stays
// empty. Throws PacketError when a disk query constant does not decipher.
MachineIdentity ReadIdentityTexts(const DiskQueries& queries, const platform::IdentitySource& machine);

// An identity whose primary disk value has fewer than 2 characters is unusable:
// the start-up then shows ScreenInitError.
bool HasUsablePrimaryDisk(const MachineIdentity& identity);

// Completes the texts: a secondary disk value that is exactly "NULL" or has
// fewer than 2 characters becomes the volume serial text; then the fingerprint
// is the MD5 text of the primary followed directly by the secondary value.
void CompleteIdentity(MachineIdentity& identity);

// The whole collection: read, check, complete. Absent when the primary disk
// value is unusable. Throws PacketError as ReadIdentityTexts.
std::optional<MachineIdentity> CollectMachineIdentity(const DiskQueries& queries,
                                                      const platform::IdentitySource& machine);

}  // namespace brv::codec
