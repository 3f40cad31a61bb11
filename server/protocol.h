#pragma once
// The service's side of the launcher's text formats: reading what the launcher
// packs into a form field and packing the keyed replies it expects.
#include <string>
#include <string_view>

#include "codec/crypt.h"

namespace brv::service {

// The two substitutions of the exchange, seen from the service: the
// launcher's outgoing pair reversed (wire characters back to the packet form)
// and the launcher's incoming pair reversed (keyed form to the service's own
// characters). Both held as the codec holds alphabets, enciphered.
struct Substitutions {
  codec::AlphabetPair fromLauncher;
  codec::AlphabetPair toLauncher;
};

// Reads a value that the launcher packed (a packet-form or enciphered text
// through its outgoing substitution): every character must belong to the
// launcher's outgoing alphabet; the substitution is reversed and the text
// deciphered. Throws RequestError (400) when it does not.
std::string UnpackFromLauncher(std::string_view wire, const Substitutions& substitutions);

// A reply the launcher reads with UnsubstituteText and DecodeKeyed(key): the
// keyed text of plain through the service's own alphabet. Throws
// codec::PacketError for an empty key with a non-empty plain text.
std::string PackForLauncher(std::string_view plain, std::string_view key, const Substitutions& substitutions);

// The seven fields of a login packet.
struct LoginPacket {
  std::string name, password, fingerprint, primaryDisk, secondaryDisk, volumeSerial, adapterAddress;
};

// Splits a deciphered login packet at "|". Throws RequestError (400) unless
// there are exactly seven fields (a name or password holding "|" gives more).
LoginPacket SplitLoginPacket(std::string_view plain);

// Turns the upload's data field ("137:80:78:", each byte in decimal without
// leading zeros followed by ":") back into the bytes. Throws RequestError (400)
// for anything else.
std::string ParseUploadData(std::string_view data);

}  // namespace brv::service
