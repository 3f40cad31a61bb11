// WinHTTP behind the transfer layer, against the Linux fault server on
// loopback: the same promises as the Linux layer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "account/service_request.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "platform/folder_handle.h"
#include "platform/http_client.h"
#include "platform/transfer_list.h"
#include "platform/whole_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trusted_tls_peer.h"
#include "tests/windows/wine_support.h"
#include "update/download.h"

namespace brv::platform {
namespace {

using namespace std::chrono_literals;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

struct Fetched {
  HttpResult result;
  std::int64_t announced = -2;  // -2: begin was not called
  std::string body;
  std::chrono::milliseconds took{0};
};

Fetched Fetch(HttpClient& client, const std::string& url, std::chrono::milliseconds inactivity = 5000ms) {
  HttpRequest request;
  request.url = url;
  request.inactivity = inactivity;
  Fetched fetched;
  HttpReceiver receiver;
  receiver.begin = [&](std::int64_t length) {
    fetched.announced = length;
    return true;
  };
  receiver.body = [&](std::string_view bytes) {
    fetched.body.append(bytes);
    return true;
  };
  const auto start = std::chrono::steady_clock::now();
  fetched.result = client.Perform(request, receiver);
  fetched.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return fetched;
}

// The same GET as the only transfer of a list over `connections` connections.
Fetched FetchByList(const std::string& url, int connections) {
  struct One : ListReceiver {
    std::string url;
    Fetched fetched;
    bool given = false;
    bool Next(std::size_t& index, ListRequest& request) override {
      if (given) return false;
      given = true;
      index = 0;
      request.url = url;
      return true;
    }
    bool Begin(std::size_t, const ListAnswer& answer) override {
      fetched.announced = answer.length;
      return true;
    }
    bool Body(std::size_t, std::string_view bytes) override {
      fetched.body.append(bytes);
      return true;
    }
    void End(std::size_t, const HttpResult& result) override { fetched.result = result; }
  } one;
  one.url = url;
  ListOptions options;
  options.connections = connections;
  options.inactivity = 5000ms;
  TransferList list;
  list.Run(options, one);
  return one.fetched;
}

Fetched Get(HttpClient& client, const std::string& path, std::chrono::milliseconds inactivity = 5000ms) {
  return Fetch(client, test::FaultBase() + path, inactivity);
}

// What a request to where (a path, or the variable naming a server) comes to.
struct OutcomeCase {
  const char* where;
  HttpOutcome outcome;
  long status;
};

TEST(WinHttp, AnswersStatusesRedirectsAndCutBodies) {
  HttpClient client;
  const Fetched whole = Get(client, "/body/300000");
  EXPECT_EQ(whole.result.outcome, HttpOutcome::kComplete);
  EXPECT_EQ(whole.result.status, 200);
  EXPECT_EQ(whole.announced, 300000);
  EXPECT_EQ(whole.body, Pattern(300000));

  const Fetched empty = Get(client, "/body/0");
  EXPECT_EQ(empty.result.outcome, HttpOutcome::kComplete);
  EXPECT_EQ(empty.announced, 0);  // begin is called for an empty body too

  const OutcomeCase cases[] = {
      {"/status/404", HttpOutcome::kStatus, 404},
      {"/status/500", HttpOutcome::kStatus, 500},
      {"/status/201", HttpOutcome::kComplete, 201},
      {"/redirect", HttpOutcome::kStatus, 302},  // not followed
      {"/cut/100000", HttpOutcome::kFailed, 200},
  };
  for (const OutcomeCase& c : cases) {
    const Fetched fetched = Get(client, c.where);
    EXPECT_EQ(fetched.result.outcome, c.outcome) << c.where;
    EXPECT_EQ(fetched.result.status, c.status) << c.where;
    if (c.outcome == HttpOutcome::kStatus) {
      EXPECT_EQ(fetched.announced, -2) << c.where;  // an error page reaches nobody
      EXPECT_EQ(fetched.body, "") << c.where;
    }
  }
  HttpRequest other;
  other.url = "ftp://127.0.0.1/x";
  EXPECT_EQ(client.Perform(other, {}).outcome, HttpOutcome::kFailed);
}

TEST(WinHttp, TheReadTimeOutIsAnInactivityLimit) {
  HttpClient client;
  for (const char* path : {"/silent", "/stall/100000"}) {
    const Fetched fetched = Get(client, path, 700ms);
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::kTimedOut) << path;
    EXPECT_GE(fetched.took, 700ms) << path;
    EXPECT_LE(fetched.took, 1000ms) << path;  // within 0.3 s of the limit
  }
  // Ten bytes, one every 100 ms: never 400 ms without a byte, so the whole
  // second it takes is no time-out.
  const Fetched slow = Get(client, "/trickle/10", 400ms);
  EXPECT_EQ(slow.result.outcome, HttpOutcome::kComplete);
  EXPECT_EQ(slow.body, Pattern(10));
}

TEST(WinHttp, TheDownloadClientSendsItsHeadersAndKeepsTheOldFileOnFailure) {
  test::TempDir dir;
  update::DownloadClient download(update::DownloadOptions{2000ms, 700ms});
  const std::string target = test::Utf8(dir.path() / test::PathOf("файл.jar"));
  const FolderHandle folder = FolderHandle::Open(test::Utf8(dir.path()));
  ASSERT_TRUE(download.DownloadToFile(test::FaultBase() + "/echo", folder, "файл.jar", nullptr));
  const std::string head = platform::ReadWholeFile(target);
  EXPECT_NE(head.find("GET /echo HTTP/1.1\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Accept: text/html, */*\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Cookie"), std::string::npos) << head;

  for (const char* failing : {"/status/404", "/cut/100000", "/stall/100000", "/redirect"}) {
    EXPECT_FALSE(download.DownloadToFile(test::FaultBase() + failing, folder, "файл.jar", nullptr)) << failing;
    EXPECT_EQ(platform::ReadWholeFile(target), head) << failing;
  }
  // A body whose digest is not the manifest's never replaces the file.
  EXPECT_FALSE(download.DownloadToFile(test::FaultBase() + "/body/70000", folder, "файл.jar", nullptr,
                                       "00000000000000000000000000000000"));
  EXPECT_EQ(platform::ReadWholeFile(target), head);
  const std::string digest = codec::Md5Hex(codec::Md5OfText(Pattern(70000)));
  std::string lower = digest;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(download.DownloadToFile(test::FaultBase() + "/body/70000", folder, "файл.jar", nullptr, lower));
  EXPECT_EQ(platform::ReadWholeFile(target), Pattern(70000));
  // Nothing but the target is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(test::Utf8(entry.path().filename()));
  EXPECT_EQ(names, std::vector<std::string>{"файл.jar"});
}

TEST(WinHttp, AServiceRequestPostsItsFormAndFailsOnAnError) {
  const std::string echo = codec::EncodeWithKey(test::FaultBase() + "/echo", "0123456789ABCDEF");
  const auto reply = account::ServiceRequest(echo, {{"rawdata", "a b&c"}, {"name", "x"}}, 2000ms);
  ASSERT_TRUE(reply.has_value());
  EXPECT_NE(reply->find("POST /echo HTTP/1.1\r\n"), std::string::npos) << *reply;
  EXPECT_NE(reply->find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << *reply;
  EXPECT_TRUE(reply->ends_with("\r\n\r\n" + account::EncodeFormBody({{"rawdata", "a b&c"}, {"name", "x"}}))) << *reply;
  const std::string missing = codec::EncodeWithKey(test::FaultBase() + "/status/500", "0123456789ABCDEF");
  EXPECT_FALSE(account::ServiceRequest(missing, {}, 2000ms).has_value());
  const std::string silent = codec::EncodeWithKey(test::FaultBase() + "/silent", "0123456789ABCDEF");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(account::ServiceRequest(silent, {}, 600ms).has_value());
  EXPECT_LE(std::chrono::steady_clock::now() - start, 900ms);
}

// An https peer whose certificate a private authority signed: the system
// does not trust that authority, so the request fails.
TEST(WinHttp, HttpsRefusesAPeerOfAnAuthorityTheSystemDoesNotTrust) {
  const char* base = std::getenv("BRV_TLS_BASE");
  ASSERT_NE(base, nullptr);
  HttpClient client;
  HttpRequest request;
  request.url = std::string(base) + "/";
  request.inactivity = 5000ms;
  const auto start = std::chrono::steady_clock::now();
  const HttpResult result = client.Perform(request, {});
  EXPECT_EQ(result.outcome, HttpOutcome::kFailed);
  EXPECT_EQ(result.status, 0);  // no answer was read
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4000ms);  // refused, not timed out
  // The list's transfers too, on their connections of their own.
  for (const int connections : {1, 3}) {
    const Fetched listed = FetchByList(request.url, connections);
    EXPECT_EQ(listed.result.outcome, HttpOutcome::kFailed) << connections;
    EXPECT_EQ(listed.result.status, 0) << connections;
  }
}

// A server that speaks TLS 1.2 alone is served; one that stops at TLS 1.1 is
// refused, since the launcher asks for TLS 1.2 and 1.3 alone. Both show
// certificates of an authority that the user's root store holds
// (TrustedTlsPeer).
TEST(WinHttp, HttpsSpeaksTls12AndNothingOlder) {
  const test::TrustedTlsPeer trusted;
  const OutcomeCase cases[] = {
      {"BRV_TLS12_BASE", HttpOutcome::kComplete, 200},
      {"BRV_TLS11_BASE", HttpOutcome::kFailed, 0},
  };
  for (const OutcomeCase& c : cases) {
    const char* base = std::getenv(c.where);
    ASSERT_NE(base, nullptr) << c.where;
    HttpClient client;
    const Fetched fetched = Fetch(client, std::string(base) + "/page");
    EXPECT_EQ(fetched.result.outcome, c.outcome) << c.where;
    EXPECT_EQ(fetched.result.status, c.status) << c.where;
    EXPECT_EQ(fetched.body, c.outcome == HttpOutcome::kComplete ? "served by TLS\n" : "") << c.where;
    for (const int connections : {1, 3}) {
      const Fetched listed = FetchByList(std::string(base) + "/page", connections);
      EXPECT_EQ(listed.result.outcome, c.outcome) << c.where << " " << connections;
      EXPECT_EQ(listed.result.status, c.status) << c.where << " " << connections;
      EXPECT_EQ(listed.body, fetched.body) << c.where << " " << connections;
    }
  }
}

}  // namespace
}  // namespace brv::platform
