// The four form scripts over loopback, spoken to as the launcher speaks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "codec/md5.h"
#include "server/data_folder.h"
#include "tests/server/launcher_side.h"
#include "tests/server/png_maker.h"
#include "tests/server/running_service.h"
#include "tests/support/temp_dir.h"

namespace brv::service {
namespace {

using ::testing::MatchesRegex;

// Every test gets a new service and database, so logins and clock changes do not carry over.
// service must stay declared before launcher: members are built in that order, and launcher takes
// its address from service.
class Scripts : public ::testing::Test {
 protected:
  Scripts() : launcher(service.base()) {
    service.AddAccount("player", "secret", 150);
    service.AddAccount("cheater", "secret", 0, true);
    service.AddAccount("\xC8\xE3\xF0\xEE\xEA", "\xEF\xE0\xF0\xEE\xEB\xFC+&=");  // "Игрок", "пароль+&="
  }

  // Logs in and gives the session id.
  std::string LogIn(const std::string& name, const std::string& password) {
    const test::HttpReply reply = launcher.Login(name, password);
    EXPECT_EQ(reply.status, 200);
    return launcher.ReadLoginReply(reply.body).first;
  }

  test::RunningService service;
  test::LauncherSide launcher;
};

TEST_F(Scripts, LoginGivesANewSessionKeyedWithTheAdapterAddress) {
  const test::HttpReply reply = launcher.Login("player", "secret");
  ASSERT_EQ(reply.status, 200);
  const auto [sessionId, accountName] = launcher.ReadLoginReply(reply.body);
  EXPECT_THAT(sessionId, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_EQ(accountName, "player");

  const auto session = service.store().FindSession(sessionId);
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->account, "player");
  EXPECT_EQ(session->clientAddress, "127.0.0.1");
  // Exact equality works because the service reads the test's clock, which stands still until a
  // test moves it.
  EXPECT_EQ(session->time, service.now.load());
  EXPECT_EQ(session->machine.fingerprint, "FINGERPRINT");
  EXPECT_EQ(session->machine.adapterAddress, test::kTestAdapter);
  EXPECT_TRUE(session->machine.password.empty());

  // Same account, same password and same clock value, yet another id: it cannot be derived from
  // these alone.
  EXPECT_NE(LogIn("player", "secret"), sessionId);
  // A Windows-1251 name and a password holding the form's own characters.
  EXPECT_EQ(launcher.ReadLoginReply(launcher.Login("\xC8\xE3\xF0\xEE\xEA", "\xEF\xE0\xF0\xEE\xEB\xFC+&=").body).second,
            "\xC8\xE3\xF0\xEE\xEA");
}

TEST_F(Scripts, ALoginForgetsTheSessionsOfMoreThanADayBefore) {
  const std::string first = LogIn("player", "secret");
  // With the first login at T and a lifetime of L, the second is at T+L. The third, at T+L+1,
  // finds the first session L+1 old and drops it, while the second is 1 second old and stays. The
  // third login is another account's, so the clearing is not limited to the account that logs in.
  service.now += kSessionLifetimeSeconds;
  const std::string second = LogIn("player", "secret");
  EXPECT_TRUE(service.store().FindSession(first).has_value());  // exactly a day old: kept
  service.now += 1;
  LogIn("\xC8\xE3\xF0\xEE\xEA", "\xEF\xE0\xF0\xEE\xEB\xFC+&=");
  EXPECT_FALSE(service.store().FindSession(first).has_value());
  EXPECT_TRUE(service.store().FindSession(second).has_value());
}

TEST_F(Scripts, LoginRefusalsAreTheReplyWordsAndStoreNothing) {
  // Refusals come with status 200 and a word as the body. Names are case-sensitive, and a banned
  // account with a wrong password still gets "Bad": only someone who knows the password learns of
  // the ban.
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"nobody", "secret"}, "Bad"},
      {{"player", "wrong"}, "Bad"},
      {{"Player", "secret"}, "Bad"},
      {{"cheater", "wrong"}, "Bad"},
      {{"cheater", "secret"}, "BANNED"},
  };
  for (const auto& [credentials, word] : cases) {
    SCOPED_TRACE(credentials.first + std::string("/") + credentials.second);
    const test::HttpReply reply = launcher.Login(credentials.first, credentials.second);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, word);
  }
  // Since 0 covers all time from the epoch, so any stored login would show up, whatever the clock
  // says.
  EXPECT_FALSE(service.store().LoggedInSince("player", "127.0.0.1", 0));
  EXPECT_FALSE(service.store().LoggedInSince("cheater", "127.0.0.1", 0));
}

TEST_F(Scripts, LoginWithoutAdapterAddressCannotBeAnswered) {
  // Name and password are right; only the adapter address is empty. The request must fail before a
  // session is stored, or the player would count as logged in without having got a session id.
  EXPECT_EQ(launcher.Login("player", "secret", "").status, 400);
  EXPECT_FALSE(service.store().LoggedInSince("player", "127.0.0.1", 0));
}

TEST_F(Scripts, BalanceOnlyAfterARecentLoginFromTheSameAddress) {
  EXPECT_EQ(launcher.Balance("player").status, 403);
  LogIn("player", "secret");
  const test::HttpReply balance = launcher.Balance("player");
  EXPECT_EQ(balance.status, 200);
  EXPECT_EQ(balance.body, "150");
  // An unknown account gets the same 403 as one without a login, so the status does not tell which
  // names exist.
  EXPECT_EQ(launcher.Balance("nobody").status, 403);

  test::LauncherSide elsewhere(service.base());
  elsewhere.SendFrom("127.0.0.2");
  EXPECT_EQ(elsewhere.Balance("player").status, 403);

  // The limit is inclusive: 3600 seconds after the login still passes, 3601 does not. The balance
  // request at 3600 does not renew the login, or the last one would pass too.
  service.now += 3600;
  EXPECT_EQ(launcher.Balance("player").body, "150");
  service.now += 1;
  EXPECT_EQ(launcher.Balance("player").status, 403);
}

TEST_F(Scripts, UploadStoresAValidPictureOfTheKindForALoggedInAccount) {
  // A skin is 64 by 32 here and a cloak 22 by 17; the swapped pairs further down rely on each size
  // being wrong for the other kind.
  const std::string skin = test::MakePng({64, 32});
  const std::string cloak = test::MakePng({22, 17, 3});
  const auto skinFile = service.data().Skins() / "player.png";
  const auto cloakFile = service.data().Cloaks() / "player.png";

  // The picture is valid, so the 403 is due to the absent login alone, and nothing may be written.
  EXPECT_EQ(launcher.Upload("player", "skin", skin).status, 403);
  EXPECT_FALSE(std::filesystem::exists(skinFile));

  LogIn("player", "secret");
  EXPECT_EQ(launcher.Upload("player", "skin", skin).status, 200);
  EXPECT_EQ(test::ReadFileBytes(skinFile), skin);
  EXPECT_EQ(launcher.Upload("player", "cloak", cloak).status, 200);
  EXPECT_EQ(test::ReadFileBytes(cloakFile), cloak);

  // Refused uploads leave the stored pictures as they were.
  const std::pair<const char*, std::pair<std::string, std::string>> refused[] = {
      {"cloak as skin", {"skin", cloak}},
      {"skin as cloak", {"cloak", skin}},
      {"64x64 skin", {"skin", test::MakePng({64, 64})}},
      {"not a picture", {"skin", "not a picture"}},
      {"empty file", {"skin", ""}},
      {"unknown kind", {"cape", skin}},
  };
  for (const auto& [name, upload] : refused) {
    SCOPED_TRACE(name);
    // 400 and not 403: the login still holds, and the upload itself is at fault.
    EXPECT_EQ(launcher.Upload("player", upload.first, upload.second).status, 400);
  }
  EXPECT_EQ(test::ReadFileBytes(skinFile), skin);
  EXPECT_EQ(test::ReadFileBytes(cloakFile), cloak);

  // Another account's name, another address, an account banned since, an old login.
  EXPECT_EQ(launcher.Upload("\xC8\xE3\xF0\xEE\xEA", "skin", skin).status, 403);
  test::LauncherSide elsewhere(service.base());
  elsewhere.SendFrom("127.0.0.2");
  // This picture would be accepted from the right address; the stored file must still equal the
  // first skin afterwards.
  EXPECT_EQ(elsewhere.Upload("player", "skin", test::MakePng({64, 32, 2})).status, 403);
  EXPECT_EQ(test::ReadFileBytes(skinFile), skin);
  LogIn("\xC8\xE3\xF0\xEE\xEA", "\xEF\xE0\xF0\xEE\xEB\xFC+&=");
  EXPECT_EQ(launcher.Upload("\xC8\xE3\xF0\xEE\xEA", "skin", skin).status, 200);
  // The form carries the name in Windows-1251, but the picture's file name is expected in UTF-8.
  EXPECT_TRUE(std::filesystem::exists(service.data().Skins() / "Игрок.png"));
  // A ban takes effect at once, even though the account's login is only moments old.
  service.store().SetBanned("\xC8\xE3\xF0\xEE\xEA", true);
  EXPECT_EQ(launcher.Upload("\xC8\xE3\xF0\xEE\xEA", "skin", skin).status, 403);
  // The player's login was made before any clock change, so it is now 3601 seconds old, one past
  // the limit.
  service.now += 3601;
  EXPECT_EQ(launcher.Upload("player", "skin", skin).status, 403);
}

unsigned ModeOf(const std::filesystem::path& path) {
  // The word struct is needed because stat also names the function. The mask drops the file type
  // and keeps the permission, set-id and sticky bits.
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST_F(Scripts, WhatTheServiceKeepsIsClosedToOtherUsers) {
  LogIn("player", "secret");
  ASSERT_EQ(launcher.Upload("player", "skin", test::MakePng({64, 32})).status, 200);
  const auto database = service.data().Database();
  // The -wal and -shm files are SQLite's companions of an open database in write-ahead mode. The
  // log holds recently written pages, so it needs the same mode as the database itself.
  const std::pair<std::filesystem::path, unsigned> kept[] = {
      {database, 0600},
      {database.string() + "-wal", 0600},
      {database.string() + "-shm", 0600},
      {service.data().Skins(), 0700},
      {service.data().Cloaks(), 0700},
      {service.data().Skins() / "player.png", 0600},
  };
  for (const auto& [path, mode] : kept) EXPECT_EQ(ModeOf(path), mode) << path;

  // A picture folder opened to its group (for a game server) gives pictures its group reads.
  std::filesystem::permissions(service.data().Cloaks(), std::filesystem::perms(0750));
  // The picture takes its group's read right from the folder: 0750 gives 0640, as 0700 gave 0600
  // above. Others still get nothing.
  ASSERT_EQ(launcher.Upload("player", "cloak", test::MakePng({22, 17})).status, 200);
  EXPECT_EQ(ModeOf(service.data().Cloaks() / "player.png"), 0640u);
}

TEST_F(Scripts, VersionAnswersTheDigestOfThePublishedLauncher) {
  // Until a launcher program lies in the data folder there is no digest to give, hence 503.
  EXPECT_EQ(launcher.Version().status, 503);
  const auto program = service.data().LauncherProgram();
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the next request reads it.
  std::ofstream(program, std::ios::binary) << "launcher 1";
  test::HttpReply reply = launcher.Version();
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(launcher.ReadVersionReply(reply.body), codec::Md5Hex(codec::Md5OfText("launcher 1")));
  EXPECT_EQ(reply.body.find('B'), std::string::npos);

  // A new launcher is published by replacing the file.
  std::ofstream(program.string() + ".new", std::ios::binary) << "launcher 2";
  // rename replaces the file in one step, so a request sees either the old launcher or the new
  // one, never half of it. The changed digest shows that the first answer is not kept once the
  // file is replaced.
  std::filesystem::rename(program.string() + ".new", program);
  reply = launcher.Version();
  EXPECT_EQ(launcher.ReadVersionReply(reply.body), codec::Md5Hex(codec::Md5OfText("launcher 2")));

  // Any other request word is refused.
  EXPECT_EQ(launcher.Post(launcher.deployment().versionUrl,
                          "rawdata=" + test::LauncherFormValue(codec::SubstituteText(codec::EncodePacket("BrindlevaleLauncher12"),
                                                                                     launcher.deployment().outgoing)))
                .status,
            403);
}

}  // namespace
}  // namespace brv::service
