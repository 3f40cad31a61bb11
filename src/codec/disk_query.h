#pragma once
// The disk queries of the machine identity, deployment data: each an
// enciphered management query head ("SELECT * FROM Win32_DiskDrive WHERE
// Index=\"", completed with the disk's number and a quote) and the enciphered
// name of the property it reads.
#include <string>

namespace brv::codec {

struct DiskQuery {
  std::string head;      // an EncipheredText
  std::string property;  // an EncipheredText
};

// The two values that make the fingerprint: PrimaryDiskValue, SecondaryDiskValue.
struct DiskQueries {
  DiskQuery primary;
  DiskQuery secondary;
};

}  // namespace brv::codec
