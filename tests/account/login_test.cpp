// The login exchange and the login thread against a real server.
#include "account/auth_thread.h"

#include <gtest/gtest.h>

#include <chrono>

#include "account/balance.h"
#include "account/login.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "common/host.h"
#include "tests/account/service_side.h"
#include "tests/account/window_recorder.h"
#include "tests/support/fault_server.h"
#include "tests/support/test_deployment.h"

namespace brv::account {
namespace {

using namespace std::chrono_literals;
using test::FaultReply;

using test::kIdentity;

class LoginTest : public ::testing::Test {
 protected:
  // A reply the service packs for this machine.
  std::string Packed(std::string_view plain, std::string_view key = kIdentity.adapterAddress) const {
    // The key is a parameter so that a test can pack a reply for some other machine; the
    // empty-address test does so with "X".
    return test::PackReply(deployment, plain, key);
  }

  test::FaultServer server;
  deployment::Deployment deployment = test::DeploymentFor(server.base());
  Session session{"stale-id", "stale-name"};
};

TEST_F(LoginTest, SendsTheSevenTextsPackedInRawdata) {
  server.Script(FaultReply::Body(Packed("S3SS|Player")));
  // Blanks at both ends and a | inside the name are there on purpose: the expected text repeats
  // them unchanged, so trimming or escaping the name would fail the test.
  const std::string user = codec::Utf8ToCp1251(" Игрок|x ");
  ASSERT_EQ(RequestLogin(deployment, kIdentity, session, user, "pa ss&word", 2000ms), LoginResult::Accepted);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/launcher/auth.php");
  const auto fields = test::FormFields(requests[0].body);
  // The & in the password would split an unpacked form body into a further field; a single field
  // shows that everything travels inside rawdata.
  ASSERT_EQ(fields.size(), 1u);
  const std::string& rawdata = fields.at("rawdata");
  // The outgoing alphabet is made of letters the form encoding leaves alone.
  EXPECT_EQ(rawdata.find_first_not_of("hGfEdCbAzYxWv"), std::string::npos);
  // The whole joined text is compared instead of its parts, because the | in the user name would
  // make a split give eight pieces for seven texts.
  EXPECT_EQ(test::ReadRawdata(deployment, rawdata),
            user + "|pa ss&word|0123456789ABCDEF0123456789ABCDEF|WD-WCC4E123|1A2B-3C4D|1A2B-3C4D|001B2C3D4E5F");
}

TEST_F(LoginTest, ReadsTheReplyAsTheServiceMeansIt) {
  // LoginResult has four values; the other two outcomes here stand for the exceptions ProgramEnd
  // and codec::PacketError, so that one table can cover returns and throws alike.
  enum class Outcome { Rejected, Banned, Accepted, EndsSilently, PacketError, Failed };
  struct Case {
    const char* what;
    FaultReply reply;
    Outcome outcome;
  };
  // The plain words are looked for in the body as received, anywhere in it and with case
  // respected, and Bad wins over BANNED. Any other body must decode to exactly two fields:
  // "S3SS10N|Player" passes, while "abc" gives one field and "a|b|c" three, and both end the
  // program. A body that cannot be decoded raises the packet error instead.
  const Case cases[] = {
      {"Bad", FaultReply::Body("Bad"), Outcome::Rejected},
      {"xxBANNEDxx", FaultReply::Body("xxBANNEDxx"), Outcome::Banned},
      {"both, Bad first in order", FaultReply::Body("BANNED and Bad"), Outcome::Rejected},
      {"Bad inside a word", FaultReply::Body("Badge"), Outcome::Rejected},
      {"bad in lower case is no word", FaultReply::Body("bad"), Outcome::EndsSilently},
      {"two fields", FaultReply::Body(Packed("S3SS10N|Player")), Outcome::Accepted},
      {"one field", FaultReply::Body(Packed("abc")), Outcome::EndsSilently},
      {"three fields", FaultReply::Body(Packed("a|b|c")), Outcome::EndsSilently},
      {"a blank ends a field", FaultReply::Body(Packed("S3SS|Player One")), Outcome::EndsSilently},
      {"a final | adds a third field", FaultReply::Body(Packed("S3SS|Player|")), Outcome::EndsSilently},
      {"empty body", FaultReply::Body(""), Outcome::EndsSilently},
      {"not a keyed text", FaultReply::Body("FPggoe"), Outcome::PacketError},  // "{1--2}"
      {"404", FaultReply::Status(404), Outcome::Failed},
      {"redirect", FaultReply::Redirect("/launcher/auth2.php"), Outcome::Failed},
      {"silence", FaultReply::Silent(), Outcome::Failed},
  };
  for (const auto& c : cases) {
    server.Script(c.reply);
    // The stale values are put back for each case, since an earlier case has already cleared or
    // replaced them and the emptiness checks below would otherwise pass without any clearing.
    session = Session{"stale-id", "stale-name"};
    Outcome outcome;
    try {
      switch (RequestLogin(deployment, kIdentity, session, "user", "password", 300ms)) {
        case LoginResult::Rejected: outcome = Outcome::Rejected; break;
        case LoginResult::Banned: outcome = Outcome::Banned; break;
        case LoginResult::Accepted: outcome = Outcome::Accepted; break;
        case LoginResult::Failed: outcome = Outcome::Failed; break;
      }
    } catch (const ProgramEnd&) {
      outcome = Outcome::EndsSilently;
    } catch (const codec::PacketError&) {
      outcome = Outcome::PacketError;
    }
    EXPECT_EQ(outcome, c.outcome) << c.what;
    if (outcome == Outcome::Accepted) {
      EXPECT_EQ(codec::DecodeText(session.sessionId), "S3SS10N");
      EXPECT_EQ(codec::DecodeText(session.accountName), "Player");
    } else {
      // The session must come out empty after every outcome but acceptance, also when the call
      // throws, so no stale login survives a failed one.
      EXPECT_EQ(session.sessionId, "") << c.what;
      EXPECT_EQ(session.accountName, "") << c.what;
    }
  }
}

TEST_F(LoginTest, KeepsTheSessionOnlyInAFreshPacketForm) {
  std::string firstId;
  for (int run = 0; run < 2; ++run) {
    server.Script(FaultReply::Body(Packed("S3SS10N|Player")));
    ASSERT_EQ(RequestLogin(deployment, kIdentity, session, "user", "password", 2000ms), LoginResult::Accepted);
    // The stored id is compared in its encoded form, so the plain text must not appear in it, and
    // the form opens with a brace.
    EXPECT_EQ(session.sessionId.find("S3SS10N"), std::string::npos);
    EXPECT_EQ(session.sessionId.front(), '{');
    // In the first run firstId is still empty, so this only becomes a real comparison in the
    // second run, where the same reply must give a different stored text.
    EXPECT_NE(session.sessionId, firstId) << "a fresh key at every login";
    firstId = session.sessionId;
  }
}

// With no adapter address there is no usable key, so a well-formed two-field reply raises
// PacketError rather than being accepted or ending silently.
TEST_F(LoginTest, AnEmptyAdapterAddressCannotDecodeAReply) {
  codec::MachineIdentity identity = kIdentity;
  identity.adapterAddress = "";
  server.Script(FaultReply::Body(Packed("S3SS|Player", "X")));
  EXPECT_THROW(RequestLogin(deployment, identity, session, "user", "password", 2000ms), codec::PacketError);
}

TEST_F(LoginTest, BalanceTextWrapsTheReplyAsReceived) {
  struct Case {
    FaultReply reply;
    std::vector<std::string> calls;
    std::string text;  // UTF-8
  };
  // The reply goes between the fixed words without trimming or number parsing, so an empty body
  // leaves two blanks in a row. In the third case \xF0\xF3\xE1 is "руб" in CP1251, which is why
  // the word shows twice. The literal is split after \xA0 because a hex escape would otherwise
  // swallow the zeros that follow. On failure the window gets screen 3 first, and an error text is
  // returned instead of an exception.
  const Case cases[] = {
      {FaultReply::Body("150"), {"icons"}, "Ваш баланс: 150 руб."},
      {FaultReply::Body(""), {"icons"}, "Ваш баланс:  руб."},
      {FaultReply::Body(" 1\xA0" "000,5 \xF0\xF3\xE1"), {"icons"}, "Ваш баланс:  1\u00A0000,5 руб руб."},
      {FaultReply::Status(500), {"screen 3", "icons"}, "Ошибка загрузки баланса"},
      {FaultReply::Silent(), {"screen 3", "icons"}, "Ошибка загрузки баланса"},
  };
  // The server is shared by all the cases, so the wait is for the running total of requests, not
  // for one per case.
  std::size_t sent = 0;
  for (const auto& c : cases) {
    test::WindowRecorder window;
    server.Script(c.reply);
    const std::string text = RequestBalance(deployment, window, codec::Utf8ToCp1251("Игрок 1"), 300ms);
    EXPECT_EQ(codec::Cp1251ToUtf8(text), c.text);
    EXPECT_EQ(window.Calls(), c.calls) << c.text;
    // On a loaded machine the client may give up before the server has read the request.
    ASSERT_TRUE(server.WaitForRequests(++sent, 5000ms)) << c.text;
    const auto request = server.Requests().back();
    EXPECT_EQ(request.target, "/launcher/balance.php");
    // The name is percent-encoded from its CP1251 bytes, not from UTF-8: И is C8, г is E3, and the
    // blank becomes %20.
    EXPECT_EQ(request.body, "name=%C8%E3%F0%EE%EA%201");
  }
}

// The login thread reports to the window through one call per change, in order.
TEST_F(LoginTest, ThreadReportsEachOutcomeToTheWindow) {
  struct Case {
    const char* what;
    std::vector<FaultReply> replies;  // login, then balance
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"rejected", {FaultReply::Body("Bad")}, {"screen 1"}},
      {"banned", {FaultReply::Body("BANNED")}, {"screen 2"}},
      {"no connection", {FaultReply::Status(500)}, {"screen 3"}},
      {"silent service", {FaultReply::Silent()}, {"screen 3"}},
      {"accepted", {FaultReply::Body(Packed(codec::Utf8ToCp1251("S3SS|Игрок"))), FaultReply::Body("150")},
       {"icons", "menu Ваш баланс: 150 руб."}},
      {"balance fails", {FaultReply::Body(Packed(codec::Utf8ToCp1251("S3SS|Игрок"))), FaultReply::Status(404)},
       {"screen 3", "icons", "menu Ошибка загрузки баланса"}},
      {"three fields", {FaultReply::Body(Packed("a|b|c"))}, {"end silently"}},
      {"undecodable", {FaultReply::Body("FPggoe")}, {"end with packet error"}},
  };
  for (const auto& c : cases) {
    test::FaultServer service;
    const deployment::Deployment served = test::DeploymentFor(service.base());
    for (const auto& reply : c.replies) service.Script(reply);
    test::WindowRecorder window;
    Session threadSession;
    // Packed() uses the same alphabets whatever the port.
    TAuthThread::Start(served, kIdentity, threadSession, window, "user", "password", {300ms, 300ms});
    ASSERT_TRUE(window.WaitForCalls(c.calls.size(), 5000ms)) << c.what;
    EXPECT_EQ(window.Calls(), c.calls) << c.what;
    if (c.calls.back().rfind("menu", 0) == 0) {
      EXPECT_EQ(codec::Cp1251ToUtf8(codec::DecodeText(threadSession.accountName)), "Игрок");
      EXPECT_EQ(service.Requests().back().body, "name=%C8%E3%F0%EE%EA");
    }
  }
}

}  // namespace
}  // namespace brv::account
