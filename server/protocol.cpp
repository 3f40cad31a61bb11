/*
 * Translates between the launcher's text forms and plain values and keeps no state between calls.
 * Incoming text is checked against the alphabet, put back through the substitution and deciphered
 * by UnpackFromLauncher, after which a login packet goes on to SplitLoginPacket. PackForLauncher
 * runs the opposite way, keyed encoding first and substitution last. The readers refuse bad input
 * through Malformed instead of returning a partial value.
 */
#include "server/protocol.h"

#include "server/request_error.h"

namespace brv::service {

std::string UnpackFromLauncher(std::string_view wire, const Substitutions& substitutions) {
  try {
    const std::string alphabet = codec::DecodeText(substitutions.fromLauncher.source);
    // The codec maps a foreign character to a zero byte, which would end the
    // text early; such a value is not one the launcher sends.
    if (wire.find_first_not_of(alphabet) != std::string_view::npos)
      throw Malformed("packed value with a foreign character");
    return codec::DecodeText(codec::UnsubstituteText(wire, substitutions.fromLauncher));
  } catch (const codec::PacketError&) {
    throw Malformed("packed value does not decipher");
  }
}

std::string PackForLauncher(std::string_view plain, std::string_view key, const Substitutions& substitutions) {
  return codec::SubstituteText(codec::EncodeKeyed(plain, key), substitutions.toLauncher);
}

LoginPacket SplitLoginPacket(std::string_view plain) {
  std::string* fields[7];
  LoginPacket packet;
  fields[0] = &packet.name;
  fields[1] = &packet.password;
  fields[2] = &packet.fingerprint;
  fields[3] = &packet.primaryDisk;
  fields[4] = &packet.secondaryDisk;
  fields[5] = &packet.volumeSerial;
  fields[6] = &packet.adapterAddress;
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    // With no further bar, find gives npos and min turns it into the text's size, so the last
    // field ends there. For "a|b" bar is 1, then 3.
    const std::size_t bar = std::min(plain.find('|', start), plain.size());
    if (count == 7) throw Malformed("login packet with more than seven fields");
    *fields[count++] = plain.substr(start, bar - start);
    // A closing bar sits at size - 1, so the loop runs once more and yields an empty last field.
    if (bar == plain.size()) break;
    start = bar + 1;
  }
  if (count != 7) throw Malformed("login packet with fewer than seven fields");
  return packet;
}

std::string ParseUploadData(std::string_view data) {
  std::string bytes;
  // Each byte takes at least two characters, a digit and its colon, so half the size is enough.
  bytes.reserve(data.size() / 2);
  std::size_t i = 0;
  while (i < data.size()) {
    const std::size_t colon = data.find(':', i);
    if (colon == std::string_view::npos) throw Malformed("upload data not ended by ':'");
    const std::string_view number = data.substr(i, colon - i);
    // At most three digits keep value at 999 or less, so the sum below cannot overflow.
    if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0'))
      throw Malformed("bad byte in upload data");
    int value = 0;
    for (char c : number) {
      if (c < '0' || c > '9') throw Malformed("bad byte in upload data");
      value = value * 10 + (c - '0');
    }
    if (value > 255) throw Malformed("bad byte in upload data");
    bytes += static_cast<char>(value);
    i = colon + 1;
  }
  return bytes;
}

}  // namespace brv::service
