// brindlevale-service as operators run it: a real process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>

#include "codec/md5.h"
#include "server/account_store.h"
#include "tests/server/background_process.h"
#include "tests/server/launcher_side.h"
#include "tests/server/service_program.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::service {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each test works on a temporary data folder of its own, changes it through the program's
// subcommands and then checks exit codes, output and the account database.
class ServiceProgram : public ::testing::Test {
 protected:
  // Waits for the program to exit, so it suits serve only where serve must refuse to start; a
  // service that keeps running is a BackgroundProcess.
  static test::ProcessResult Run(std::vector<std::string> args, const std::string& input = "") {
    return test::RunService(std::move(args), input);
  }

  // A fatal failure here makes gtest skip the test body, so no test runs on a folder that init did
  // not prepare.
  void SetUp() override { ASSERT_EQ(Run({"init", "--data", data}).exitCode, 0); }

  // Declared before data, whose initializer uses it: members are initialized in the order of their
  // declaration.
  test::TempDir dir;
  std::string data = dir / "data";
};

TEST_F(ServiceProgram, ManagesAccountsWithThePasswordFromStandardInput) {
  EXPECT_EQ(Run({"add-account", "--data", data, "player"}, "s3cret-пароль\n").exitCode, 0);
  EXPECT_EQ(Run({"add-account", "--data", data, "Гость"}, "guest\n").exitCode, 0);
  EXPECT_EQ(Run({"credit", "--data", data, "player", "150"}).out, "balance of player: 150\n");
  // Credits add up, and a negative one takes away: 0 + 150 - 50 leaves the 100 that the store must
  // show below.
  EXPECT_EQ(Run({"credit", "--data", data, "player", "-50"}).out, "balance of player: 100\n");
  EXPECT_EQ(Run({"ban", "--data", data, "Гость"}).exitCode, 0);

  AccountStore store(data + "/accounts.sqlite", false);
  const auto player = store.Find("player");
  ASSERT_TRUE(player.has_value());
  EXPECT_EQ(player->balance, 100);
  EXPECT_FALSE(player->banned);
  EXPECT_EQ(player->passwordHash.rfind("$argon2id$", 0), 0u);
  // The name was given in UTF-8, ten bytes for five letters, but is stored and looked up as five
  // bytes, one per letter.
  const auto guest = store.Find("\xC3\xEE\xF1\xF2\xFC");  // "Гость" in Windows-1251
  ASSERT_TRUE(guest.has_value());
  EXPECT_TRUE(guest->banned);
  EXPECT_EQ(Run({"unban", "--data", data, "Гость"}).exitCode, 0);
  // The store was opened before unban ran in another process, so this Find must see a change made
  // since then.
  EXPECT_FALSE(store.Find("\xC3\xEE\xF1\xF2\xFC")->banned);

  // The password is nowhere in the database, in either encoding.
  const std::string database = test::ReadFileBytes(data + "/accounts.sqlite");
  // Searching for the ASCII part covers both encodings, since its bytes are the same in UTF-8 and
  // Windows-1251.
  EXPECT_THAT(database, Not(HasSubstr("s3cret")));
}

TEST_F(ServiceProgram, RefusesWhatTheLauncherCouldNotUse) {
  // An empty third argument stands for the test's data folder and is filled in by the loop; the
  // last row keeps its own folder, which does not exist.
  const std::pair<std::vector<std::string>, std::string> failures[] = {
      {{"add-account", "--data", "", "two words"}, "pw\n"},
      {{"add-account", "--data", "", "bar|name"}, "pw\n"},
      // What a form post does not carry unchanged for every launcher and reader.
      {{"add-account", "--data", "", "Tom&x=1"}, "pw\n"},
      {{"add-account", "--data", "", "a=b"}, "pw\n"},
      {{"add-account", "--data", "", "a+b"}, "pw\n"},
      {{"add-account", "--data", "", "100%"}, "pw\n"},
      {{"add-account", "--data", "", "semi;colon"}, "pw\n"},
      {{"add-account", "--data", "", " lead"}, "pw\n"},
      {{"add-account", "--data", "", "trail "}, "pw\n"},
      {{"add-account", "--data", "", "no\u00A0break"}, "pw\n"},
      {{"add-account", "--data", "", "名前"}, "pw\n"},
      {{"add-account", "--data", "", std::string(33, 'a')}, "pw\n"},
      {{"add-account", "--data", "", "player"}, "pass|word\n"},
      {{"add-account", "--data", "", "player"}, "\n"},
      {{"add-account", "--data", "", "player"}, "пароль名\n"},
      {{"ban", "--data", "", "nobody"}, ""},
      {{"credit", "--data", "", "nobody", "5"}, ""},
      {{"credit", "--data", "", "taken", "-1"}, ""},
      {{"add-account", "--data", "", "taken"}, "pw\n"},
      {{"serve", "--data", "/nonexistent/folder"}, ""},
  };
  // Must come before the loop: the rows for "taken" are to fail because its balance of 0 cannot go
  // to -1 and because the name exists, not because the account is unknown.
  ASSERT_EQ(Run({"add-account", "--data", data, "taken"}, "pw\n").exitCode, 0);
  // Taken by value, since the table is const and the loop writes the folder into args.
  for (auto [args, input] : failures) {
    if (args[2].empty()) args[2] = data;
    SCOPED_TRACE(args.back() + " " + input);
    const test::ProcessResult result = Run(args, input);
    // 1 means a well-formed command that was refused; mistakes in the command line itself give 2,
    // as checked further down.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("brindlevale-service: "));
  }
  // A refusal must leave nothing behind. "Tom" is looked up too, in case "Tom&x=1" was cut at the
  // "&" and stored, and the balance shows that the refused -1 was not booked.
  AccountStore store(data + "/accounts.sqlite", false);
  EXPECT_FALSE(store.Find("player").has_value());
  EXPECT_FALSE(store.Find("Tom&x=1").has_value());
  EXPECT_FALSE(store.Find("Tom").has_value());
  EXPECT_EQ(store.Find("taken")->balance, 0);

  // A site database file that is missing or names an unknown engine counts as a usage error,
  // unlike the missing data folder above, which gives 1.
  for (const std::vector<std::string>& usage : std::vector<std::vector<std::string>>{
           {}, {"nothing", "--data", data}, {"init"}, {"ban", "--data", data}, {"credit", "--data", data, "taken", "x"},
           {"serve", "--data", data, "--listen", "nowhere"}, {"init", "--data", data, "--launcher", "x"},
           {"serve", "--data", data, "--site-database", dir / "missing.conf"},
           {"serve", "--data", data, "--site-database", dir.Write("bad.conf", "engine = oracle\n")}}) {
    EXPECT_EQ(Run(usage).exitCode, 2);
  }
  EXPECT_THAT(Run({"--help"}).out, HasSubstr("add-account --data DIR NAME"));
}

TEST_F(ServiceProgram, ServesOnTheGivenAddressUntilTerminated) {
  // The newline ends the password without being part of it: the login below succeeds with "secret"
  // alone.
  ASSERT_EQ(Run({"add-account", "--data", data, "player"}, "secret\n").exitCode, 0);
  ASSERT_EQ(Run({"credit", "--data", data, "player", "150"}).exitCode, 0);
  const std::string launcherProgram = dir.Write("launcher-program", "the launcher's bytes");
  // Port 0 lets the system pick a free port, so the real address has to be learned from the
  // running service.
  test::BackgroundProcess service({BRV_SERVICE, "serve", "--data", data, "--deployment", BRV_DEPLOYMENT_FILE, "--listen",
                                   "127.0.0.1:0", "--launcher", launcherProgram},
                                  dir.path().string());
  const auto base = test::ServedAddress(service);
  ASSERT_TRUE(base.has_value()) << service.Output() << service.Errors();

  // A second service cannot take the same address while the first listens on it.
  const std::string address = base->substr(std::string("http://").size());
  // The address carries the port actually in use; with port 0 the second service would get a free
  // one and start.
  const test::ProcessResult second =
      Run({"serve", "--data", data, "--deployment", BRV_DEPLOYMENT_FILE, "--listen", address});
  EXPECT_NE(second.exitCode, 0);
  EXPECT_THAT(second.err, HasSubstr("cannot listen on " + address));

  const test::LauncherSide launcher(*base);
  EXPECT_EQ(launcher.ReadLoginReply(launcher.Login("player", "secret").body).second, "player");
  EXPECT_EQ(launcher.Balance("player").body, "150");
  EXPECT_EQ(launcher.ReadVersionReply(launcher.Version().body),
            codec::Md5Hex(codec::Md5OfText("the launcher's bytes")));

  // Exit code 0 shows that the service handled SIGTERM and ended by itself. The log is read only
  // after this, as "stopped" is written on the way out.
  EXPECT_EQ(service.Stop(SIGTERM), 0);
  EXPECT_THAT(service.Errors(), HasSubstr("POST /launcher/auth.php 200"));
  EXPECT_THAT(service.Errors(), HasSubstr("brindlevale-service: stopped"));
  EXPECT_THAT(service.Errors(), Not(HasSubstr("secret")));
}

// The order of steps matters: with both files open the settings file is refused first, once it is
// closed the password file is, and only with both at 0600 does the service start.
TEST_F(ServiceProgram, ServesASiteDatabaseAndAnswersItsOutageWithServerErrors) {
  // The settings file is the operator's; the database's socket folder does not exist.
  const std::string password = dir.Write("db-password", "secret\n");
  // password_file is a bare name, yet the refusal below must give the operator the file's full
  // path.
  const std::string settings =
      dir.Write("site-database.conf", "engine = postgresql\nsocket = " + (dir / "no-such-folder") +
                                          "\ndatabase = site\nuser = brindlevale\npassword_file = db-password\n"
                                          "account_table = users\nname_column = name\nhash_column = hash\n");
  // Files that others may read open the database to them: refused until they are the service's alone.
  chmod(password.c_str(), 0644);
  // Set explicitly, so that the mode does not depend on the umask the files were created under.
  chmod(settings.c_str(), 0644);
  const auto open = Run({"serve", "--data", data, "--deployment", BRV_DEPLOYMENT_FILE, "--site-database", settings});
  EXPECT_EQ(open.exitCode, 2);
  EXPECT_THAT(open.err, HasSubstr("may be read by others (mode 0644): make it the service's alone, chmod 600 " + settings));
  chmod(settings.c_str(), 0600);
  EXPECT_THAT(Run({"serve", "--data", data, "--deployment", BRV_DEPLOYMENT_FILE, "--site-database", settings}).err,
              HasSubstr("chmod 600 " + password));
  chmod(password.c_str(), 0600);
  // The service must start even though the database cannot be reached; the outage shows only in
  // its answers to requests.
  test::BackgroundProcess service({BRV_SERVICE, "serve", "--data", data, "--deployment", BRV_DEPLOYMENT_FILE, "--listen",
                                   "127.0.0.1:0", "--site-database", settings},
                                  dir.path().string());
  const auto base = test::ServedAddress(service);
  ASSERT_TRUE(base.has_value()) << service.Output() << service.Errors();
  const test::LauncherSide launcher(*base);
  // An outage must not look like a wrong password, which is answered with status 200 and "Bad".
  EXPECT_EQ(launcher.Login("player", "secret").status, 500);
  EXPECT_EQ(launcher.Balance("player").status, 500);
  EXPECT_EQ(service.Stop(SIGTERM), 0);
  EXPECT_THAT(service.Errors(), HasSubstr("cannot reach the site database"));
}

}  // namespace
}  // namespace brv::service
