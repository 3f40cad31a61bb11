// The fault server's own promises that the download tests rely on: kept
// connections, GET bodies in pieces, and the libcurl runner that keeps them.
#include "tests/support/fault_server.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/linux/curl_transfer.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

struct Fetched {
  CURLcode result;
  long status;
  std::string body;
};

// Runs one GET on the caller's handle. Passing the same handle again is what lets libcurl reuse a
// kept connection.
Fetched Get(platform::TransferRunner& runner, CURL* handle, const std::string& url) {
  Fetched fetched{CURLE_OK, 0, ""};
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  // An empty proxy string makes libcurl ignore proxy settings from the environment, which could
  // otherwise divert the request.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  // This 1000 ms limit is what turns the stalled reply in the second test into
  // CURLE_OPERATION_TIMEDOUT.
  fetched.result = runner.Run(handle, 1000ms, [&](std::string_view bytes) {
    fetched.body.append(bytes);
    return true;
  });
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &fetched.status);
  return fetched;
}

TEST(FaultServer, KeepsTheConnectionBetweenRequestsUnlessToldToClose) {
  FaultServer server;
  server.Script(FaultReply::Body("first"));
  server.Script(FaultReply::Chunked("second, in chunks", 3));
  FaultReply closing = FaultReply::Body("third");
  // Only the third reply closes its connection, so the fourth request has to open a new one.
  closing.closeAfter = true;
  server.Script(closing);
  server.Script(FaultReply::Trickle("fourth", 2, 10ms));

  platform::TransferRunner runner;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  const std::string names[] = {"first", "second, in chunks", "third", "fourth"};
  for (int i = 0; i < 4; ++i) {
    const Fetched fetched = Get(runner, handle.get(), server.base() + "/files/" + std::to_string(i));
    EXPECT_EQ(fetched.result, CURLE_OK);
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, names[i]);
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target, "/files/1");
  // The whole request equals its head: a GET sends no body.
  EXPECT_EQ(requests[1].raw, requests[1].head);
  EXPECT_EQ(requests[0].connection, requests[2].connection);
  EXPECT_NE(requests[2].connection, requests[3].connection) << "the third reply closed its connection";
  // Requests 0, 1 and 2 share the first connection and request 3 uses the second.
  EXPECT_EQ(server.ConnectionCount(), 2u);
}

TEST(FaultServer, CutsAndStallsBodiesAfterTheirAnnouncedLength) {
  FaultServer server;
  server.Script(FaultReply::CloseMidBody(std::string(1000, 'x'), 100));
  server.Script(FaultReply::StallAfter(std::string(1000, 'y'), 200));
  // Answers once the two scripted replies are used up, which makes it serve the third request.
  server.SetHandler([](const RecordedRequest& request) { return FaultReply::Body("handled " + request.target); });
  platform::TransferRunner runner;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);

  Fetched cut = Get(runner, handle.get(), server.base() + "/a");
  // 1000 bytes are announced and 100 arrive before the close, which libcurl reports as a partial
  // file.
  EXPECT_EQ(cut.result, CURLE_PARTIAL_FILE);
  EXPECT_EQ(cut.body, std::string(100, 'x'));
  Fetched stalled = Get(runner, handle.get(), server.base() + "/b");
  EXPECT_EQ(stalled.result, CURLE_OPERATION_TIMEDOUT);
  // The bytes that came before the timeout have still reached the callback.
  EXPECT_EQ(stalled.body, std::string(200, 'y'));
  // After a cut and a stalled transfer the same runner and handle must still complete a request.
  EXPECT_EQ(Get(runner, handle.get(), server.base() + "/c").body, "handled /c");
}

}  // namespace
}  // namespace brv::test
