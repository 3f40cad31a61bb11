// Manifests, mirrored files, option files and pages as the launcher and a
// browser fetch them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "codec/crypt.h"
#include "tests/server/http_client.h"
#include "tests/server/running_service.h"

namespace brv::service {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Makes the parent folders first, since an ofstream does not create them. The stream is a
// temporary that closes at the end of the statement, so the bytes are written out before the
// caller sends its next request.
void Put(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The order of the members matters: base is initialised from service, so service must be declared
// first.
class StaticFiles : public ::testing::Test {
 protected:
  test::RunningService service;
  std::string base = service.base();
};

TEST_F(StaticFiles, ServesManifestsFilesAndOptionFilesAtTheDeploymentsAddresses) {
  // The manifest is stored already encoded, and the test expects the same bytes back: the service
  // passes the file on without decoding it.
  const std::string manifest = codec::EncodeKeyed("rudida\\bin\\minecraft.jar\r\nABC", "brindlevale-manifest-2016");
  Put(service.data().Manifests() / "rudida.md5", manifest);
  // The length is given because the text holds a NUL: without it the string would end after "jar",
  // and a reply cut short there would pass.
  Put(service.data().Files() / "rudida/bin/minecraft.jar", std::string("jar\0bytes", 9));
  // In an address a bare # would begin the fragment and never be sent, so this name is fetched
  // with %23 and %20 in place of # and the space.
  Put(service.data().Files() / "doduv/resources/objects/0A/a#b c.ogg", "sound");
  Put(service.data().Files() / "runtime/x64/bin/java", "#!/bin/sh\n");
  Put(service.data().Mirror() / "doreda/config/IC2.ini", "[ic2]\n");
  Put(service.data().Files() / "rudida/\xD0\xB8.txt", "cyrillic");  // "и" on disk, in UTF-8

  const std::pair<std::string, std::string> fetched[] = {
      {"/launcher/manifests/rudida.md5", manifest},
      {"/launcher/files/rudida/bin/minecraft.jar", std::string("jar\0bytes", 9)},
      {"/launcher/files/doduv/resources/objects/0A/a%23b%20c.ogg", "sound"},
      {"/launcher/files/runtime/x64/bin/java", "#!/bin/sh\n"},
      {"/mirror/doreda/config/IC2.ini", "[ic2]\n"},
      {"/launcher/files/rudida/%E8.txt", "cyrillic"},  // the launcher's address holds the Windows-1251 byte
  };
  for (const auto& [path, bytes] : fetched) {
    SCOPED_TRACE(path);
    const test::HttpReply reply = test::HttpGet(base + path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, bytes);
    EXPECT_EQ(reply.contentLength, std::to_string(bytes.size()));
  }
  // Some of these are near misses: rudida/bin exists but is a folder, which gets 404 and no
  // listing, and the runtime was written for x64, not x86.
  for (const char* missing : {"/launcher/manifests/doduv.md5", "/launcher/files/rudida/bin", "/launcher/files/rudida/",
                              "/mirror/rudida/options.txt", "/launcher/files/", "/nothing", "/launcher/files/runtime/x86/bin/java"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(test::HttpGet(base + missing).status, 404);
  }
}

TEST_F(StaticFiles, StreamsLargeFilesWithoutHoldingThemInMemory) {
  constexpr std::uint64_t kSize = 1ull << 30;
  const auto file = service.data().Files() / "rudida/big.bin";
  Put(file, "");
  std::filesystem::resize_file(file, kSize);  // sparse: reading it costs no disk
  // VmHWM is the largest resident memory the process has had so far, in kB. The substr drops the
  // six characters of "VmHWM:", and stoull skips the blanks before the number and stops at the
  // unit after it.
  const auto peak = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
    return 0ull;
  };
  const auto before = peak();
  test::HttpOptions countOnly;
  // A kept body would put 1 GiB into the very process whose peak is measured; the client only
  // counts the bytes in received.
  countOnly.keepBody = false;
  const test::HttpReply reply = test::HttpGet(base + "/launcher/files/rudida/big.bin", countOnly);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.contentLength, std::to_string(kSize));
  EXPECT_EQ(reply.received, kSize);
  // The peak never falls, so the unsigned difference cannot wrap. The bound is 65536 kB, or 64
  // MiB, a sixteenth of the file.
  EXPECT_LT(peak() - before, 64ull * 1024) << "kB of peak memory added while a 1 GiB file was served";
}

TEST_F(StaticFiles, PagesForTheLinksAndThePublishedLauncher) {
  for (const char* page : {"/", "/register", "/restore", "/launcher/download"}) {
    SCOPED_TRACE(page);
    const test::HttpReply reply = test::HttpGet(base + page);
    EXPECT_EQ(reply.status, 200);
    EXPECT_THAT(reply.body, HasSubstr("<html"));
  }
  // The download page answers 200 even with no launcher published, but the program's own address
  // is 404 until the file exists. The same running service then finds it without a restart.
  EXPECT_EQ(test::HttpGet(base + "/launcher/download/brindlevale").status, 404);
  Put(service.data().LauncherProgram(), "ELF launcher");
  EXPECT_THAT(test::HttpGet(base + "/launcher/download").body, HasSubstr("/launcher/download/brindlevale"));
  EXPECT_EQ(test::HttpGet(base + "/launcher/download/brindlevale").body, "ELF launcher");
}

TEST_F(StaticFiles, TheDownloadPageOffersTheLauncherFoldersFiles) {
  Put(service.data().LauncherProgram(), "MZ program");
  Put(service.data().LauncherFolder() / "brindlevale-setup.exe", "MZ installer");
  Put(service.data().LauncherFolder() / "brindlevale.zip", "PK zip");
  // Stands for a copy still being published: it must be neither listed on the page nor served by
  // its name.
  Put(service.data().LauncherFolder() / ".brindlevale.zip.publishing.7", "PK half");
  Put(service.data().Files() / "rudida/secret.txt", "not a download");

  const std::string page = test::HttpGet(base + "/launcher/download").body;
  EXPECT_THAT(page, HasSubstr("<a href=\"/launcher/download/brindlevale-setup.exe\">Установщик для Windows</a>"));
  EXPECT_THAT(page, HasSubstr("<a href=\"/launcher/download/brindlevale.zip\">"));
  EXPECT_THAT(page, Not(HasSubstr("publishing")));
  // The quote after brindlevale is part of the pattern; without it the links to
  // brindlevale-setup.exe and brindlevale.zip would match too. The program itself stays reachable
  // at its address, as the 200 below shows.
  EXPECT_THAT(page, Not(HasSubstr("href=\"/launcher/download/brindlevale\"")));

  // The ../ address points at secret.txt, which was written above, so its 404 is a refusal and not
  // just a file that is absent.
  const std::pair<std::string, int> fetched[] = {
      {"/launcher/download/brindlevale-setup.exe", 200}, {"/launcher/download/brindlevale.zip", 200},
      {"/launcher/download/brindlevale", 200},           {"/launcher/download/.brindlevale.zip.publishing.7", 404},
      {"/launcher/download/../files/rudida/secret.txt", 404}, {"/launcher/download/", 404},
      {"/launcher/download/nothing.exe", 404}};
  for (const auto& [path, status] : fetched) {
    SCOPED_TRACE(path);
    EXPECT_EQ(test::HttpGet(base + path).status, status);
  }
  EXPECT_EQ(test::HttpGet(base + "/launcher/download/brindlevale-setup.exe").body, "MZ installer");
}

}  // namespace
}  // namespace brv::service
