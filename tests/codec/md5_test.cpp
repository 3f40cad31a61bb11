/*
 * Checks the MD5 code against known digests through each way of feeding it: whole texts, buffers,
 * pieces, streams, paths and open files. The sizes sit around the points where padding or a read
 * chunk spills over, and the same digest is expected whichever way the bytes arrive. Further tests
 * cover what a caller may rely on: a stream or open file keeps its position, and a path that
 * cannot be read as a stable regular file throws std::system_error.
 */
#include "codec/md5.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/temp_dir.h"

namespace brv::codec {
namespace {

std::string Hex(std::string_view text) { return Md5Hex(Md5OfText(text)); }

// RFC 1321, appendix A.5.
TEST(Md5, MatchesTheRfcTestSuite) {
  // The 62-character text already needs a second block, since 62 bytes, the 0x80 byte and the
  // 8-byte length make 71, more than 64.
  const std::pair<std::string, std::string> vectors[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& [text, digest] : vectors) EXPECT_EQ(Hex(text), digest) << text;
}

std::string Pattern(std::size_t n) {
  std::string data(n, '\0');
  // The values repeat every 251 bytes, which never lines up with 64-byte blocks, so neighbouring
  // blocks differ and a skipped or repeated one changes the digest.
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>((i * 7 + 3) % 251);
  return data;
}

// Padding and chunk boundaries; digests from an independent implementation.
const std::pair<std::size_t, const char*> kBoundaries[] = {
    {55, "030157BE00035D098644CFC70E5DEAEA"},     {56, "8E758DF1EC8681FC06DAA64253668F13"},
    {63, "4A805576B511A836FEFEE199FB797AE5"},     {64, "7A0CBE2EAB91195C56EAE7F83588D243"},
    {65, "940B4E909B09D4828B0EEBE642613192"},     {65535, "0842E5B8048D717092B8B86212E5BFE5"},
    {65536, "107FB79B1F489D6DC1AA22523E4C659A"},  {65537, "AEE9CB2207B1E3A628184D48FB50882B"},
    {200000, "40F3587844B8C6BCE33CE9248A561EBB"},
};

TEST(Md5, BoundariesGiveTheStandardDigestWhateverTheFeeding) {
  test::TempDir dir;
  // With 55 bytes the 0x80 byte and the length just fill one 64-byte block; 56 forces a second
  // one. The sizes around 65536 do the same for large reads.
  for (const auto& [size, digest] : kBoundaries) {
    const std::string data = Pattern(size);
    EXPECT_EQ(Hex(data), digest) << size;
    // Fed in odd pieces: the buffer fills, whole blocks go direct, the rest waits.
    Md5Context context;
    Md5Init(context);
    // The steps run 1, 4, 13, 40, 24, 73 and so on, between 1 and 97. The position moves by the
    // step just fed before the next one is computed; in the other order bytes would be skipped or
    // fed twice.
    for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 97 + 1)
      Md5Update(context, data.data() + at, std::min(step, data.size() - at));
    EXPECT_EQ(Md5Hex(Md5Final(context)), digest) << size;
    // Misaligned input.
    const std::string shifted = "x" + data;
    EXPECT_EQ(Md5Hex(Md5OfBuffer(shifted.data() + 1, size)), digest) << size;
    const std::string file = dir.Write("f" + std::to_string(size), data);
    EXPECT_EQ(Md5Hex(Md5OfFile(file, kMd5Chunk)), digest) << size;
    // 1000 is no multiple of 64 (15 blocks and 40 bytes), so a read ends inside a block and the
    // rest must wait for the next one.
    EXPECT_EQ(Md5Hex(Md5OfFile(file, 1000)), digest) << size;
  }
  EXPECT_EQ(Md5Hex(Md5OfFile(dir.Write("empty", ""), kMd5Chunk)), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Md5, StreamAndDescriptorAreLeftWhereTheyWere) {
  const std::string data = Pattern(65537);
  std::istringstream stream(data);
  stream.seekg(1234);
  // The digest is that of all 65537 bytes, so hashing starts at the beginning and not at 1234, and
  // the position is put back afterwards.
  EXPECT_EQ(Md5Hex(Md5OfStream(stream, kMd5Chunk)), "AEE9CB2207B1E3A628184D48FB50882B");
  EXPECT_EQ(stream.tellg(), 1234);
  stream.seekg(0, std::ios::end);  // at the end: still the whole content
  EXPECT_EQ(Md5Hex(Md5OfStream(stream, 100)), "AEE9CB2207B1E3A628184D48FB50882B");
  EXPECT_EQ(stream.tellg(), std::streampos(65537));

  test::TempDir dir;
  const std::string path = dir.Write("d", data);
  platform::HeldFile file = platform::OpenDenyingWriters(path);
  // The same rule for a held file: a caller part way through it finds its position unchanged.
  file.Seek(777);
  EXPECT_EQ(Md5Hex(Md5OfOpenFile(file, kMd5Chunk)), "AEE9CB2207B1E3A628184D48FB50882B");
  EXPECT_EQ(file.Position(), 777);
}

TEST(Md5File, FailsForMissingAndUnreadableFiles) {
  test::TempDir dir;
  EXPECT_THROW(Md5OfFile(dir / "missing", kMd5Chunk), std::system_error);
  EXPECT_THROW(Md5OfFile(dir.path().string(), kMd5Chunk), std::system_error);  // a folder
#ifndef _WIN32  // a named pipe in a folder
  // A pipe without a writer would block a plain open for good.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_THROW(Md5OfFile(dir / "pipe", kMd5Chunk), std::system_error);
#endif
}

#ifndef _WIN32
// Linux only: the other program is a forked child (Windows: tests/windows/files_test).
TEST(Md5File, RefusesAFileThatAnotherProgramHasOpenForWriting) {
  test::TempDir dir;
  const std::string path = dir.Write("busy", "data");
  // The child reports through this pipe once it has the file open. Without that signal the parent
  // could hash the file before the writer exists.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    // A failed open is reported as '0', so the parent stops at its assertion instead of testing
    // without a writer.
    char byte = fd >= 0 ? '1' : '0';
    (void)!write(ready[1], &byte, 1);
    // Keeps the descriptor open until the parent kills the child; _exit then guards against the
    // child running on into the test program.
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, '1');
  EXPECT_THROW(Md5OfFile(path, kMd5Chunk), std::system_error);
  kill(writer, SIGKILL);
  // Waiting for the child's end ensures that its descriptor is closed before the file is read
  // again.
  waitpid(writer, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  // Once the writer is gone the file reads again.
  EXPECT_EQ(Md5Hex(Md5OfFile(path, kMd5Chunk)), Hex("data"));
}
#endif

}  // namespace
}  // namespace brv::codec
