/*
 * Computes MD5 over memory, streams, descriptors and files. Each digest takes one context through
 * Md5Init, then Md5Update for the data, then Md5Final. Md5Update hands whole 64-byte blocks to
 * Transform straight from the input and keeps only an incomplete block in the context between
 * calls. The descriptor and file variants share DigestFromHere, which starts at the descriptor's
 * current position, so its callers must see to that position first.
 */
#include "codec/md5.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/held_file.h"

namespace brv::codec {
namespace {

// s must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined; the rounds use
// 4 to 23.
inline std::uint32_t Rotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  // A copy instead of a pointer cast, since Md5Update passes on the caller's pointer, which may be
  // unaligned.
  std::memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // MD5 words are little-endian: the bytes 01 02 03 04 must give 0x04030201 on every machine.
  v = __builtin_bswap32(v);
#endif
  return v;
}

// The four round steps, written so that the work that does not depend on the
// newest state word (b) is done first, which shortens the dependency chain.
#define BRV_F(a, b, c, d, w, s, k) \
  a += (w) + (k) + ((d) ^ ((b) & ((c) ^ (d)))); a = Rotl(a, s) + (b)
// (c & ~d) and (b & d) never share a set bit, so adding them one after the other equals adding
// their OR.
#define BRV_G(a, b, c, d, w, s, k) \
  a += (w) + (k) + ((c) & ~(d)); a += (b) & (d); a = Rotl(a, s) + (b)
#define BRV_H(a, b, c, d, w, s, k) \
  a += (w) + (k) + ((b) ^ (c) ^ (d)); a = Rotl(a, s) + (b)
#define BRV_I(a, b, c, d, w, s, k) \
  a += (w) + (k) + ((c) ^ ((b) | ~(d))); a = Rotl(a, s) + (b)

void Transform(std::uint32_t state[4], const std::uint8_t* block, std::size_t blocks) {
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, block += 64) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = Load32(block + 4 * i);
    // The state before the block is added back after the 64 steps; a, b, c and d carry over to the
    // next block.
    const std::uint32_t aa = a, bb = b, cc = c, dd = d;

    // The calls rotate the argument names instead of moving the words: each step changes its first
    // argument, which is b in the next step. After four steps the names are back in place. This
    // round takes the words in order.
    BRV_F(a, b, c, d, x[0], 7, 0xd76aa478);   BRV_F(d, a, b, c, x[1], 12, 0xe8c7b756);
    BRV_F(c, d, a, b, x[2], 17, 0x242070db);  BRV_F(b, c, d, a, x[3], 22, 0xc1bdceee);
    BRV_F(a, b, c, d, x[4], 7, 0xf57c0faf);   BRV_F(d, a, b, c, x[5], 12, 0x4787c62a);
    BRV_F(c, d, a, b, x[6], 17, 0xa8304613);  BRV_F(b, c, d, a, x[7], 22, 0xfd469501);
    BRV_F(a, b, c, d, x[8], 7, 0x698098d8);   BRV_F(d, a, b, c, x[9], 12, 0x8b44f7af);
    BRV_F(c, d, a, b, x[10], 17, 0xffff5bb1); BRV_F(b, c, d, a, x[11], 22, 0x895cd7be);
    BRV_F(a, b, c, d, x[12], 7, 0x6b901122);  BRV_F(d, a, b, c, x[13], 12, 0xfd987193);
    BRV_F(c, d, a, b, x[14], 17, 0xa679438e); BRV_F(b, c, d, a, x[15], 22, 0x49b40821);

    // Word index starts at 1 and goes up by 5 modulo 16: 1, 6, 11, 0.
    BRV_G(a, b, c, d, x[1], 5, 0xf61e2562);   BRV_G(d, a, b, c, x[6], 9, 0xc040b340);
    BRV_G(c, d, a, b, x[11], 14, 0x265e5a51); BRV_G(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    BRV_G(a, b, c, d, x[5], 5, 0xd62f105d);   BRV_G(d, a, b, c, x[10], 9, 0x02441453);
    BRV_G(c, d, a, b, x[15], 14, 0xd8a1e681); BRV_G(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    BRV_G(a, b, c, d, x[9], 5, 0x21e1cde6);   BRV_G(d, a, b, c, x[14], 9, 0xc33707d6);
    BRV_G(c, d, a, b, x[3], 14, 0xf4d50d87);  BRV_G(b, c, d, a, x[8], 20, 0x455a14ed);
    BRV_G(a, b, c, d, x[13], 5, 0xa9e3e905);  BRV_G(d, a, b, c, x[2], 9, 0xfcefa3f8);
    BRV_G(c, d, a, b, x[7], 14, 0x676f02d9);  BRV_G(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Word index starts at 5 and goes up by 3 modulo 16: 5, 8, 11, 14, 1.
    BRV_H(a, b, c, d, x[5], 4, 0xfffa3942);   BRV_H(d, a, b, c, x[8], 11, 0x8771f681);
    BRV_H(c, d, a, b, x[11], 16, 0x6d9d6122); BRV_H(b, c, d, a, x[14], 23, 0xfde5380c);
    BRV_H(a, b, c, d, x[1], 4, 0xa4beea44);   BRV_H(d, a, b, c, x[4], 11, 0x4bdecfa9);
    BRV_H(c, d, a, b, x[7], 16, 0xf6bb4b60);  BRV_H(b, c, d, a, x[10], 23, 0xbebfbc70);
    BRV_H(a, b, c, d, x[13], 4, 0x289b7ec6);  BRV_H(d, a, b, c, x[0], 11, 0xeaa127fa);
    BRV_H(c, d, a, b, x[3], 16, 0xd4ef3085);  BRV_H(b, c, d, a, x[6], 23, 0x04881d05);
    BRV_H(a, b, c, d, x[9], 4, 0xd9d4d039);   BRV_H(d, a, b, c, x[12], 11, 0xe6db99e5);
    BRV_H(c, d, a, b, x[15], 16, 0x1fa27cf8); BRV_H(b, c, d, a, x[2], 23, 0xc4ac5665);

    // Word index starts at 0 and goes up by 7 modulo 16: 0, 7, 14, 5.
    BRV_I(a, b, c, d, x[0], 6, 0xf4292244);   BRV_I(d, a, b, c, x[7], 10, 0x432aff97);
    BRV_I(c, d, a, b, x[14], 15, 0xab9423a7); BRV_I(b, c, d, a, x[5], 21, 0xfc93a039);
    BRV_I(a, b, c, d, x[12], 6, 0x655b59c3);  BRV_I(d, a, b, c, x[3], 10, 0x8f0ccc92);
    BRV_I(c, d, a, b, x[10], 15, 0xffeff47d); BRV_I(b, c, d, a, x[1], 21, 0x85845dd1);
    BRV_I(a, b, c, d, x[8], 6, 0x6fa87e4f);   BRV_I(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    BRV_I(c, d, a, b, x[6], 15, 0xa3014314);  BRV_I(b, c, d, a, x[13], 21, 0x4e0811a1);
    BRV_I(a, b, c, d, x[4], 6, 0xf7537e82);   BRV_I(d, a, b, c, x[11], 10, 0xbd3af235);
    BRV_I(c, d, a, b, x[2], 15, 0x2ad7d2bb);  BRV_I(b, c, d, a, x[9], 21, 0xeb86d391);

    a += aa; b += bb; c += cc; d += dd;
  }
  state[0] = a; state[1] = b; state[2] = c; state[3] = d;
}

#undef BRV_F
#undef BRV_G
#undef BRV_H
#undef BRV_I

}  // namespace

void Md5Init(Md5Context& context) {
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
  context.bitCount = 0;
}

void Md5Update(Md5Context& context, const void* data, std::size_t count) {
  auto input = static_cast<const std::uint8_t*>(data);
  // The fill of the buffer follows from the bit count, so it must be taken before the count grows:
  // after 70 bytes the count is 560 and used is 6.
  std::size_t used = (context.bitCount >> 3) & 63;
  context.bitCount += static_cast<std::uint64_t>(count) << 3;
  if (used != 0) {
    const std::size_t room = 64 - used;
    if (count < room) {
      std::memcpy(context.buffer + used, input, count);
      return;
    }
    // Completes the buffered block first, since its bytes come before the rest of the input.
    std::memcpy(context.buffer + used, input, room);
    Transform(context.state, context.buffer, 1);
    input += room;
    count -= room;
  }
  if (count >= 64) {
    Transform(context.state, input, count / 64);
    // With 200 bytes left, three blocks take 192 and 8 remain.
    input += count & ~std::size_t{63};
    count &= 63;
  }
  // Fewer than 64 bytes are left and any earlier buffered block has been consumed, so they go to
  // the start of the buffer.
  std::memcpy(context.buffer, input, count);
}

Md5Digest Md5Final(Md5Context& context) {
  // Taken before the padding, which Md5Update also adds to bitCount. The context is used up
  // afterwards and needs Md5Init before another digest.
  const std::uint64_t bits = context.bitCount;
  std::uint8_t pad[72] = {0x80};
  const std::size_t used = (bits >> 3) & 63;
  // Fills the block up to byte 56, leaving 8 for the length. With used 3 the padding is 53 bytes;
  // with used 56 the length no longer fits, so it is 64 and runs into another block.
  const std::size_t padLength = used < 56 ? 56 - used : 120 - used;
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  Md5Update(context, pad, padLength);
  // These 8 bytes complete the last block, so Transform has run before the state is read below.
  Md5Update(context, length, 8);
  Md5Digest digest;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(context.state[i] >> (8 * j));
  return digest;
}

Md5Digest Md5OfBuffer(const void* data, std::size_t count) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, data, count);
  return Md5Final(context);
}

Md5Digest Md5OfText(std::string_view text) { return Md5OfBuffer(text.data(), text.size()); }

Md5Digest Md5OfStream(std::istream& stream, std::size_t chunkSize) {
  // With a fail bit left from earlier reading, tellg would give -1 instead of the position.
  stream.clear();
  const std::streampos position = stream.tellg();
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg();
  struct Restore {
    std::istream& s;
    std::streampos p;
    // Runs on exceptions too. A short last read leaves the fail bit set, and seekg does nothing
    // until it is cleared.
    ~Restore() {
      s.clear();
      s.seekg(p);
    }
  } restore{stream, position};

  // A chunk size of 0 would read nothing and end the loop at once.
  std::vector<char> buffer(chunkSize == 0 ? 1 : chunkSize);
  stream.seekg(0, std::ios::beg);
  Md5Context context;
  Md5Init(context);
  std::streamoff total = 0;
  while (total != size) {
    stream.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The count decides, not the stream state: a short last read sets the fail bit but still
    // delivers bytes.
    const std::streamsize got = stream.gcount();
    if (got <= 0) break;
    Md5Update(context, buffer.data(), static_cast<std::size_t>(got));
    total += got;
  }
  return Md5Final(context);
}

namespace {

// Digests from the descriptor's current position until size bytes were read or
// a read gives nothing (size < 0: until a read gives nothing).
Md5Digest DigestFromHere(int fd, long long size, std::size_t chunkSize) {
  const std::size_t chunk = chunkSize == 0 ? 1 : chunkSize;
  std::unique_ptr<char[]> buffer(new char[chunk]);
  Md5Context context;
  Md5Init(context);
  long long total = 0;
  while (size < 0 || total != size) {
    const ssize_t got = read(fd, buffer.get(), chunk);
    if (got < 0) {
      // A signal interrupted the read before any data came, so it is simply repeated.
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "read");
    }
    if (got == 0) break;
    Md5Update(context, buffer.get(), static_cast<std::size_t>(got));
    total += got;
  }
  return Md5Final(context);
}

}  // namespace

Md5Digest Md5OfDescriptor(int fd, std::size_t chunkSize) {
  const off_t position = lseek(fd, 0, SEEK_CUR);
  // On a descriptor that cannot seek, such as a pipe, both results are -1: DigestFromHere then
  // reads until the data ends, and Restore leaves the position alone.
  const off_t size = lseek(fd, 0, SEEK_END);
  struct Restore {
    int fd;
    off_t p;
    ~Restore() {
      if (p >= 0) lseek(fd, p, SEEK_SET);
    }
  } restore{fd, position};
  lseek(fd, 0, SEEK_SET);
  return DigestFromHere(fd, size, chunkSize);
}

Md5Digest Md5OfFile(const std::string& path, std::size_t chunkSize) {
  // The temporary HeldFile lives until the end of this full expression, so it outlasts the
  // digesting.
  return Md5OfHeldFile(platform::OpenDenyingWriters(path), chunkSize);
}

Md5Digest Md5OfHeldFile(const platform::HeldFile& file, std::size_t chunkSize) {
  // A file of our own, freshly opened: it is at its start and its size is known,
  // so no seeking is needed (every file of a manifest is digested on each update).
  if (file.size() > static_cast<long long>(chunkSize)) platform::AdviseSequential(file.fd());
  return DigestFromHere(file.fd(), file.size(), chunkSize);
}

std::string Md5Hex(const Md5Digest& digest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text(32, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // High half first: byte 0x3F gives "3F".
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return text;
}

}  // namespace brv::codec
