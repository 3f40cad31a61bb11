#pragma once
// MD5 after RFC 1321, bit-exact. Digest texts are 32 upper-case hex digits and
// every comparison of them is exact and case-sensitive.
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "platform/held_file.h"

namespace brv::codec {

using Md5Digest = std::array<std::uint8_t, 16>;

struct Md5Context {
  std::uint32_t state[4];
  std::uint64_t bitCount;
  std::uint8_t buffer[64];
};

// The chunk size every caller in the launcher uses.
inline constexpr std::size_t kMd5Chunk = 65536;

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* data, std::size_t count);
Md5Digest Md5Final(Md5Context& context);

Md5Digest Md5OfBuffer(const void* data, std::size_t count);
Md5Digest Md5OfText(std::string_view text);
// Digest of the stream's whole content, read from its start in chunks; the stream
// is put back at the position it had, whatever happens.
Md5Digest Md5OfStream(std::istream& stream, std::size_t chunkSize);
// Digest of an open descriptor's whole content, with the same position promise.
// Throws std::system_error when reading fails.
Md5Digest Md5OfDescriptor(int fd, std::size_t chunkSize);
// Opens the file for reading with writers denied (see platform/held_file.h) and
// digests it. Throws std::system_error when the file is missing, unreadable or
// held open for writing by another program.
Md5Digest Md5OfFile(const std::string& path, std::size_t chunkSize);

// Digests a file opened with writers denied, from its start (it was freshly
// opened). Throws std::system_error when reading fails.
Md5Digest Md5OfHeldFile(const platform::HeldFile& file, std::size_t chunkSize);

std::string Md5Hex(const Md5Digest& digest);

}  // namespace brv::codec
