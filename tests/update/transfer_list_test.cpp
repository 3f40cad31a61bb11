// The list of GETs under the updaters' fetch, against a real server on the
// loopback address, with one and with several connections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/transfer_list.h"
#include "tests/support/fault_server.h"

namespace brv::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using brv::test::FaultReply;
using brv::test::FaultServer;

// What one transfer of the list came to.
struct Seen {
  // Stays empty when the transfer never reached Begin, as with a 404 or a server that sends
  // nothing.
  std::optional<ListAnswer> answer;
  std::string body;
  // Set by End. An empty one after the run means the list never closed that transfer.
  std::optional<HttpResult> result;
};

// Gives the requests in their order and records what comes back, with the
// thread of every call.
class Recorder : public ListReceiver {
 public:
  // Members are initialized in declaration order, so seen takes its size before requests is moved
  // from. Declaring requests_ ahead of seen would size it from the emptied vector.
  explicit Recorder(std::vector<ListRequest> requests) : seen(requests.size()), requests_(std::move(requests)) {}

  // Once the requests run out, every further call returns false and leaves index and request
  // untouched, so the list may ask again.
  bool Next(std::size_t& index, ListRequest& request) override {
    Note();
    if (next_ == requests_.size()) return false;
    index = next_++;
    request = requests_[index];
    return true;
  }
  // A second Begin for the same index fails the test, so each transfer is announced at most once.
  bool Begin(std::size_t index, const ListAnswer& answer) override {
    Note();
    EXPECT_FALSE(seen[index].answer) << index;
    seen[index].answer = answer;
    return index != abortAt;
  }
  // A body may come in several pieces, so they are appended; a piece that arrives before its Begin
  // fails the test.
  bool Body(std::size_t index, std::string_view bytes) override {
    Note();
    EXPECT_TRUE(seen[index].answer) << index;
    seen[index].body.append(bytes);
    return true;
  }
  void End(std::size_t index, const HttpResult& result) override {
    Note();
    EXPECT_FALSE(seen[index].result) << index;
    seen[index].result = result;
  }

  // The default matches no index, so nothing is aborted unless a test sets it.
  std::size_t abortAt = SIZE_MAX;  // Begin of this transfer says stop
  std::vector<Seen> seen;
  // Run compares these ids with its own thread. The recorder holds no lock, so it relies on every
  // call coming from that one thread.
  std::vector<std::thread::id> threads;

 private:
  void Note() { threads.push_back(std::this_thread::get_id()); }
  std::vector<ListRequest> requests_;
  std::size_t next_ = 0;
};

class TransferListTest : public ::testing::TestWithParam<int> {
 protected:
  void Serve(const std::string& path, FaultReply reply) { server_.ServeAt(path, std::move(reply)); }

  // A rangeFrom of 0 asks for the whole body, and the request then carries no Range header.
  ListRequest At(const std::string& path, std::int64_t rangeFrom = 0) const {
    return ListRequest{server_.base() + path, rangeFrom};
  }

  ListOptions Options() const {
    ListOptions options;
    options.connections = GetParam();
    options.userAgent = "list test";
    options.headers = {{"Accept", "text/html, */*"}};
    options.connectTimeout = 2000ms;
    // This bounds how long the stalled and silent transfers hold up a run before they end as
    // kTimedOut.
    options.inactivity = 700ms;
    return options;
  }

  void Run(Recorder& recorder) {
    list_.Run(Options(), recorder);
    for (const std::thread::id thread : recorder.threads) EXPECT_EQ(thread, std::this_thread::get_id());
  }

  FaultServer server_;
  // One list serves all runs of a test, which lets a later run reuse the connections of an earlier
  // one. It is declared after the server and so destroyed before it.
  TransferList list_;
};

INSTANTIATE_TEST_SUITE_P(Connections, TransferListTest, ::testing::Values(1, 8),
                         [](const auto& param) { return std::to_string(param.param); });

TEST_P(TransferListTest, EachTransferEndsOnItsOwnAndTheOthersGoOn) {
  const std::string whole(200000, 'w');
  Serve("/ok", FaultReply::Body("fine"));
  Serve("/empty", FaultReply::Body(""));
  Serve("/big", FaultReply::Body(whole));
  Serve("/stalled", FaultReply::StallAfter("0123456789", 4));
  Serve("/cut", FaultReply::CloseMidBody("0123456789", 4));
  Serve("/moved", FaultReply::Redirect("/ok"));
  Serve("/chunked", FaultReply::Chunked("in pieces", 2));
  Serve("/silent", FaultReply::Silent());
  // Failing transfers stand between good ones, so a failure that stopped the list or spilled into
  // a neighbour would show. The order must match the expected table below, which is compared by
  // index.
  Recorder recorder({At("/ok"), At("/stalled"), At("/missing"), At("/cut"), At("/moved"), At("/empty"), At("/big"),
                     At("/chunked"), At("/silent"), At("/ok")});
  Run(recorder);
  struct Expected {
    HttpOutcome outcome;
    long status;
    std::string body;  // of the whole 2xx bodies
  };
  // The status tells how far a failed transfer got: the stalled and the cut one had their 200
  // before the body broke off, while the silent one has 0 because no answer came.
  const std::vector<Expected> expected = {
      {HttpOutcome::kComplete, 200, "fine"}, {HttpOutcome::kTimedOut, 200, ""}, {HttpOutcome::kStatus, 404, ""},
      {HttpOutcome::kFailed, 200, ""},      {HttpOutcome::kStatus, 302, ""},  {HttpOutcome::kComplete, 200, ""},
      {HttpOutcome::kComplete, 200, whole}, {HttpOutcome::kComplete, 200, "in pieces"},
      {HttpOutcome::kTimedOut, 0, ""},      {HttpOutcome::kComplete, 200, "fine"}};
  ASSERT_EQ(recorder.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Seen& seen = recorder.seen[i];
    ASSERT_TRUE(seen.result) << i;
    EXPECT_EQ(seen.result->outcome, expected[i].outcome) << i;
    EXPECT_EQ(seen.result->status, expected[i].status) << i;
    // Only a 2xx answer reaches Begin and Body.
    EXPECT_EQ(seen.answer.has_value(), expected[i].status / 100 == 2) << i;
    // A stalled or cut transfer may have delivered some bytes already, so only complete bodies are
    // compared.
    if (expected[i].outcome == HttpOutcome::kComplete) {
      EXPECT_EQ(seen.body, expected[i].body) << i;
    }
  }
  EXPECT_EQ(recorder.seen[0].answer->length, 4);
  EXPECT_EQ(recorder.seen[7].answer->length, -1);  // chunked: no length announced
  // The redirect was not followed: one request reached /ok for each time it was asked for.
  std::size_t okRequests = 0;
  for (const auto& request : server_.Requests()) okRequests += request.target == "/ok";
  // The list names /ok twice, first and last; following /moved would make it three.
  EXPECT_EQ(okRequests, 2u);
}

TEST_P(TransferListTest, RangesAskForTheRestAndTheAnswerTellsWhereItStarts) {
  FaultReply partial = FaultReply::Body("56789", 206);
  // Bytes 5 to 9 of 10 are five bytes starting at offset 5, hence the rangeStart of 5 and the
  // length of 5 expected below.
  partial.headers = {{"Content-Range", "bytes 5-9/10"}};
  Serve("/partial", partial);
  Serve("/whole", FaultReply::Body("0123456789"));
  Serve("/beyond", FaultReply::Status(416));
  Recorder recorder({At("/partial", 5), At("/whole", 5), At("/beyond", 10), At("/whole")});
  Run(recorder);
  // With eight connections the two requests for /whole may arrive in either order. The multiset
  // sorts them, so the empty value comes before "bytes=5-".
  std::map<std::string, std::multiset<std::string>> ranges;
  for (const auto& request : server_.Requests()) ranges[request.target].insert(request.Header("Range"));
  EXPECT_THAT(ranges["/partial"], ElementsAre("bytes=5-"));
  EXPECT_THAT(ranges["/whole"], ElementsAre("", "bytes=5-"));  // the last asks for the whole body
  EXPECT_THAT(ranges["/beyond"], ElementsAre("bytes=10-"));
  ASSERT_TRUE(recorder.seen[0].answer && recorder.seen[1].answer && recorder.seen[3].answer);
  EXPECT_EQ(recorder.seen[0].answer->status, 206);
  EXPECT_EQ(recorder.seen[0].answer->rangeStart, 5);
  EXPECT_EQ(recorder.seen[0].answer->length, 5);
  EXPECT_EQ(recorder.seen[0].body, "56789");
  EXPECT_EQ(recorder.seen[1].answer->status, 200);
  // A server may ignore the range and send everything with a 200. The -1 tells the receiver that
  // the body does not start at the offset it asked for.
  EXPECT_EQ(recorder.seen[1].answer->rangeStart, -1);
  EXPECT_EQ(recorder.seen[1].body, "0123456789");
  EXPECT_FALSE(recorder.seen[2].answer);
  EXPECT_EQ(recorder.seen[2].result->outcome, HttpOutcome::kStatus);
  EXPECT_EQ(recorder.seen[2].result->status, 416);
  for (const auto& request : server_.Requests()) {
    EXPECT_EQ(request.Header("User-Agent"), "list test");
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
  }
}

TEST_P(TransferListTest, AReceiverThatSaysStopEndsThatTransferAlone) {
  Serve("/a", FaultReply::Body("aaaa"));
  Serve("/b", FaultReply::Trickle(std::string(4000, 'b'), 1000, 20ms));
  Recorder recorder({At("/a"), At("/b"), At("/a")});
  // Index 1 is /b. Its Begin returns false, so no Body call may follow and its recorded body stays
  // empty.
  recorder.abortAt = 1;
  Run(recorder);
  EXPECT_EQ(recorder.seen[0].result->outcome, HttpOutcome::kComplete);
  EXPECT_EQ(recorder.seen[1].result->outcome, HttpOutcome::kAborted);
  EXPECT_EQ(recorder.seen[1].body, "");
  EXPECT_EQ(recorder.seen[2].result->outcome, HttpOutcome::kComplete);
  EXPECT_EQ(recorder.seen[2].body, "aaaa");
}

// Every answer waits until as many requests as the list has connections have
// arrived (bounded): a list that keeps fewer in flight gets 503s.
TEST_P(TransferListTest, AsManyTransfersAreUnderWayAsThereAreConnectionsAndTheConnectionsAreKept) {
  const std::size_t connections = static_cast<std::size_t>(GetParam());
  std::mutex mutex;
  std::condition_variable arrived;
  std::size_t answering = 0;  // requests that reached the handler so far
  server_.SetHandler([&](const brv::test::RecordedRequest& request) {
    std::unique_lock lock(mutex);
    // With eight connections, requests 0 to 7 form round 1 and wait for a count of 8; requests 8
    // to 15 form round 2 and wait for 16. With one connection no request waits.
    const std::size_t round = answering++ / connections + 1;
    arrived.notify_all();
    // Waiting releases the mutex, so the other handlers can get in and raise the count.
    if (!arrived.wait_for(lock, 10s, [&] { return answering >= round * connections; })) return FaultReply::Status(503);
    return FaultReply::Body("file " + request.target);
  });
  std::vector<ListRequest> requests;
  // A multiple of the connections fills every round; a remainder would wait for requests that
  // never come.
  for (std::size_t i = 0; i < 2 * connections; ++i) requests.push_back(At("/f" + std::to_string(i)));
  for (int run = 0; run < 2; ++run) {
    Recorder recorder(requests);
    Run(recorder);
    for (std::size_t i = 0; i < requests.size(); ++i) {
      ASSERT_TRUE(recorder.seen[i].result) << i;
      EXPECT_EQ(recorder.seen[i].result->outcome, HttpOutcome::kComplete) << run << " " << i;
      EXPECT_EQ(recorder.seen[i].body, "file /f" + std::to_string(i)) << i;
    }
  }
  // Counted over both runs: with eight connections, 32 requests share 8 connections, so the second
  // run opened none.
  EXPECT_EQ(server_.ConnectionCount(), connections);
  if (connections == 1) {
    // One connection: one transfer after another, in the list's order.
    const auto requestsSeen = server_.Requests();
    // Two requests run twice give /f0, /f1, /f0, /f1.
    for (std::size_t i = 0; i < requestsSeen.size(); ++i)
      EXPECT_EQ(requestsSeen[i].target, "/f" + std::to_string(i % requests.size()));
  }
}

}  // namespace
}  // namespace brv::platform
