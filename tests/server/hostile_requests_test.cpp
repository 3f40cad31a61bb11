// Requests that the launcher never sends: each is answered with an error,
// stores nothing, and the service goes on answering.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "codec/crypt.h"
#include "server/service.h"
#include "tests/server/http_client.h"
#include "tests/server/launcher_side.h"
#include "tests/server/running_service.h"

namespace brv::service {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test::RawStatus;

// Each test gets a fresh service with one account. The requests are written to the socket as raw
// text, so that malformed ones go out unchanged, while launcher supplies well-formed ones for
// comparison.
class Hostile : public ::testing::Test {
 protected:
  Hostile() : launcher(service.base()) { service.AddAccount("player", "secret", 150); }

  // The service still logs in the player after whatever came before.
  void ExpectStillServing() {
    const test::HttpReply reply = launcher.Login("player", "secret");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(launcher.ReadLoginReply(reply.body).second, "player");
  }

  // extraHeaders stand before the form's own Content-Type, so a Content-Type given there comes
  // first and the request carries two. Content-Length is the true size of body.
  std::string Post(const std::string& path, const std::string& body, const std::string& extraHeaders = "") {
    return test::RawExchange(service.port(), "POST " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                                                 extraHeaders + "Content-Type: application/x-www-form-urlencoded\r\n" +
                                                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }

  std::string Get(const std::string& target) {
    return test::RawExchange(service.port(), "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  }

  // Must be declared before launcher, which is built from the service's address.
  test::RunningService service;
  test::LauncherSide launcher;
};

TEST_F(Hostile, MalformedScriptRequestsAreRefusedAndStoreNothing) {
  const auto& outgoing = launcher.deployment().outgoing;
  // Applies the same layers as a real login: packet, character substitution, form escapes. A body
  // made with it passes those layers and is wrong only in its fields.
  const auto packed = [&](const std::string& plain) {
    return test::LauncherFormValue(codec::SubstituteText(codec::EncodePacket(plain), outgoing));
  };
  // Used as the sound part of several bodies below, so that each has a single defect. A login
  // packet holds seven fields; "pla|yer" makes eight, as a bar inside a name cannot be told from a
  // separator.
  const std::string good = launcher.LoginRawdata("player", "secret");
  const std::pair<const char*, std::string> logins[] = {
      {"no field", ""},
      {"other field", "data=1"},
      {"field twice", "rawdata=" + good + "&rawdata=" + good},
      {"packet alphabet", "rawdata=" + test::LauncherFormValue(codec::EncodePacket("player|secret|a|b|c|d|e"))},
      {"foreign character", "rawdata=" + good + "q"},
      {"broken escape", "rawdata=" + good + "%4"},
      {"six fields", "rawdata=" + packed("player|secret|a|b|c|d")},
      {"eight fields", "rawdata=" + packed("player|secret|a|b|c|d|e|f")},
      {"name with a bar", "rawdata=" + packed("pla|yer|secret|a|b|c|d|e")},
      {"empty packet", "rawdata=" + packed("")},
      {"empty field", "rawdata=" + test::LauncherFormValue(codec::SubstituteText("{1--2}", outgoing))},
      {"half a pair", "rawdata=" + test::LauncherFormValue(codec::SubstituteText("{12345678901234-1}", outgoing))},
  };
  for (const auto& [name, body] : logins) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RawStatus(Post("/launcher/auth.php", body)), 400);
  }
  // With 0 as the start time, a login stored at any moment would show. This has to stay ahead of
  // ExpectStillServing, which logs the player in for real.
  EXPECT_FALSE(service.store().LoggedInSince("player", "127.0.0.1", 0));

  // The same good packet, now refused because of its content type alone.
  EXPECT_EQ(RawStatus(Post("/launcher/auth.php", "rawdata=" + good, "Content-Type: text/plain\r\n")), 400);
  EXPECT_EQ(RawStatus(Post("/launcher/nothing.php", "rawdata=" + good)), 404);
  EXPECT_EQ(RawStatus(Post("/launcher/balance.php", "")), 400);
  EXPECT_EQ(RawStatus(Post("/launcher/version.php", "rawdata=%%%")), 400);
  EXPECT_EQ(RawStatus(Post("/launcher/upload.php", "user=" + packed("player") + "&type=skin")), 400);
  ExpectStillServing();
}

TEST_F(Hostile, BodiesAboveTheLimitAreRefusedUnread) {
  // A declared length far above the limit: refused before any body byte.
  const std::string declared = test::RawExchange(
      service.port(), "POST /launcher/upload.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                      "Content-Length: 100000000000\r\nConnection: close\r\n\r\nuser=");
  // Only "user=" follows the headers, so a service that waited for the declared body would have
  // nothing to answer yet.
  EXPECT_EQ(RawStatus(declared), 413);
  // A body just above the limit, sent whole.
  EXPECT_EQ(RawStatus(Post("/launcher/upload.php", "data=" + std::string(kMaxFormBytes, '1'))), 413);
  // A chunked body that never ends within the limit.
  std::string chunked = "POST /launcher/auth.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  // Chunk sizes are hexadecimal: 400 is 1024 bytes, and 400 such chunks carry 409600. No length is
  // declared, so the service has to count. A kMaxFormBytes of 409600 or more would need more
  // chunks here.
  for (int i = 0; i < 400; ++i) chunked += "400\r\n" + std::string(1024, 'a') + "\r\n";
  chunked += "0\r\n\r\n";
  EXPECT_EQ(RawStatus(test::RawExchange(service.port(), chunked)), 413);
  ExpectStillServing();
}

TEST_F(Hostile, StaticPathsCannotLeaveTheirFolder) {
  // Sets up one servable file, one file outside the served folders, and links of both kinds: three
  // that lead out of their folder and one, alias.txt, that stays inside.
  std::filesystem::create_directories(service.data().Files() / "rudida");
  std::ofstream(service.data().Files() / "rudida/inside.txt") << "inside";
  std::ofstream(service.data().root() / "secret.txt") << "outside";
  std::filesystem::create_symlink("../../accounts.sqlite", service.data().Files() / "rudida/database");
  std::filesystem::create_symlink("/etc/passwd", service.data().Files() / "rudida/passwd");
  std::filesystem::create_symlink("inside.txt", service.data().Files() / "rudida/alias.txt");
  std::filesystem::create_symlink("../files", service.data().Mirror() / "files");

  // Covers plain and percent-encoded "..", backslashes, absolute paths, the outward links, a "."
  // segment, a zero byte and bare folders. The link from mirror to files is refused although the
  // same file can be fetched under /launcher/files.
  const char* attempts[] = {
      "/launcher/files/../accounts.sqlite",
      "/launcher/files/rudida/../../accounts.sqlite",
      "/launcher/files/%2e%2e/accounts.sqlite",
      "/launcher/files/rudida/%2E%2E%2F%2E%2E%2Faccounts.sqlite",
      "/launcher/files/rudida/..%5c..%5caccounts.sqlite",
      "/launcher/manifests/..%2faccounts.sqlite",
      "/mirror/../secret.txt",
      "/launcher/files//etc/passwd",
      "/launcher/files/%2fetc%2fpasswd",
      "/launcher/files/rudida/database",
      "/launcher/files/rudida/passwd",
      "/launcher/files/rudida/./inside.txt",
      "/launcher/files/rudida/inside.txt%00.png",
      "/mirror/files/rudida/inside.txt",
      "/launcher/files/rudida",
      "/launcher/files/rudida/",
  };
  for (const char* target : attempts) {
    SCOPED_TRACE(target);
    const std::string answer = Get(target);
    const int status = RawStatus(answer);
    EXPECT_TRUE(status == 400 || status == 404) << status;
    // These texts mark the targets' contents: the start of an SQLite file, the root entry of
    // /etc/passwd and the text of secret.txt.
    EXPECT_THAT(answer, Not(HasSubstr("SQLite format")));
    EXPECT_THAT(answer, Not(HasSubstr("root:")));
    EXPECT_THAT(answer, Not(HasSubstr("outside")));
    // Some targets contain this name themselves, so an error reply that quoted the address would
    // fail here too.
    EXPECT_THAT(answer, Not(HasSubstr("inside.txt")));  // no listing
  }
  // A link that stays inside its folder is followed.
  EXPECT_EQ(test::HttpGet(service.base() + "/launcher/files/rudida/alias.txt").body, "inside");
  ExpectStillServing();
}

TEST_F(Hostile, GarbageOnTheConnectionDoesNotStopTheService) {
  const std::string junk[] = {
      "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03",  // a TLS greeting
      "GET\r\n\r\n",
      "POST /launcher/auth.php HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
      "POST /launcher/auth.php HTTP/1.1\r\nContent-Length: 10\r\n\r\nab",  // then silence
      std::string("GET /") + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n",
      "GET / HTTP/1.1\r\n" + std::string(10000, 'h') + ": x\r\n\r\n",
  };
  // The replies are not looked at, only whether the service survives. The 300 ms limit matters for
  // the request that promises 10 body bytes and sends 2, which may never be answered.
  for (const std::string& bytes : junk) test::RawExchange(service.port(), bytes, std::chrono::milliseconds(300));
  ExpectStillServing();
}

}  // namespace
}  // namespace brv::service
