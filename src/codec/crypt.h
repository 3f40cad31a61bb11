#pragma once
// The launcher's text codec. Texts are Windows-1251 byte strings.
//
// EncipheredText: "{a1-b1-a2-b2-...}", each pair (a, b) stands for the byte
//   (a XOR b) & 0xFF. The packet form is an EncipheredText whose every second
//   number is the code of an upper-case hex digit of a fresh 32-digit key.
// KeyedText: "{n1-n2-...}", one number per byte: (n XOR key[k]) & 0xFF, the key
//   taken cyclically; the key travels separately.
#include <stdexcept>
#include <string>
#include <string_view>

namespace brv::codec {

// The one error of the codec: a field that is not a number, an empty keyed key,
// or any other failure while a text is built. The window turns it into the
// message kPacketErrorMessage and ends the program.
class PacketError : public std::runtime_error {
 public:
  PacketError();
};

// UTF-8 text of the message shown for a PacketError.
inline constexpr const char* kPacketErrorMessage = "Ошибка формирования пакета!";

// Deciphers an EncipheredText (also the packet form). Throws PacketError.
std::string DecodeText(std::string_view text);

// Enciphers text into a new packet form with a fresh random key. Throws PacketError.
std::string EncodePacket(std::string_view text);

// Makes the EncipheredText of text with the given key digits (each pair's second
// number); the key repeats cyclically. Used where a reproducible form is wanted.
std::string EncodeWithKey(std::string_view text, std::string_view key);

// Decodes a KeyedText with key. Throws PacketError (also for an empty key when
// the text has any field).
std::string DecodeKeyed(std::string_view text, std::string_view key);
// The wide variant: input narrowed to Windows-1251, result widened.
std::u16string DecodeKeyedWide(std::u16string_view text, std::u16string_view key);

// The sending side of the keyed form (the web service, the manifest publisher).
// Throws PacketError for an empty key and a non-empty text.
std::string EncodeKeyed(std::string_view plain, std::string_view key);

// One substitution: two 13-character alphabets, each held as an EncipheredText.
struct AlphabetPair {
  std::string source;
  std::string target;
};

// Maps each character through the pair after dropping every blank; a character
// missing from the source alphabet becomes the byte 0. Throws PacketError when
// an alphabet does not decipher.
std::string SubstituteText(std::string_view text, const AlphabetPair& pair);
// Same mapping as SubstituteText; the name marks the incoming direction.
std::string UnsubstituteText(std::string_view text, const AlphabetPair& pair);
// The same mapping over a wide text, blanks kept and mapped like any character.
std::u16string WideSubstituteText(std::u16string_view text, const AlphabetPair& pair);

// Splits at '-' the way every codec text is split: blanks and control
// characters (1..32) also end a field and are skipped before a field, two
// separators in a row give an empty field, a '-' at the very end gives a final
// empty field, an empty text gives no fields; a zero byte ends the text.
template <typename Fn>
void ForEachField(std::string_view text, char delimiter, Fn&& fn);

}  // namespace brv::codec

#include "codec/crypt_split.inl"
