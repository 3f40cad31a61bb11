// The handlers of the login panel, the title buttons, the game menu, the
// options panel, the bottom icons, the uploads and the outdated question.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "codec/crypt.h"
#include "tests/support/native_path.h"
#include "tests/support/scoped_env.h"
#include "tests/window/window_fixture.h"
#include "window/panel_home.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kClick = {"CLICK"};
// A negative n would turn into a huge size in the cast, so callers pass counts of zero or more.
std::vector<std::string> Clicks(int n) { return std::vector<std::string>(static_cast<std::size_t>(n), "CLICK"); }

// "ProgramFiles(x86)" set to a path: 64-bit; set to blanks: 32-bit.
void Set64Bit(bool is64Bit) { SetEnv("ProgramFiles(x86)", is64Bit ? "C:\\Program Files (x86)" : "  "); }

class HandlersTest : public FakeWindowTest {
 protected:
  void TearDown() override {
    SetEnv("ProgramFiles(x86)", std::nullopt);
    FakeWindowTest::TearDown();
  }
  void ShowMenu() {
    Get<FakePanel>("jpLogin").Hide();
    window().ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  }
  void OpenOptions() { kit().PressMouse("jiOptionsIcon"); }
};

TEST_F(HandlersTest, ARejectedLoginAsksAndEitherAnswerBringsTheLoginPanelBack) {
  StartUp();
  loginReply = [] { return FaultReply::Body("Bad login"); };
  Get<FakeEdit>("jeUser").SetText("name");
  Get<FakeEdit>("jePassword").SetText("wrong");
  // Both answers run in the same window, so the second round also proves that the login panel
  // brought back by the first one still works.
  for (const char* answer : {"jiBadLoginYes", "jiBadLoginNo"}) {
    SCOPED_TRACE(answer);
    // The recorders collect over the whole test; emptying them makes the counts below those of one
    // round.
    links.clear();
    sounds.clear();
    Get<FakeImageButton>("jiConnect").Click();
    EXPECT_FALSE(Shown("jpLogin")) << "hidden at once, before the answer";
    EXPECT_EQ(sounds, kClick);
    // The rejection arrives later than the click, so the question has to be waited for. The check
    // of the hidden login panel stands before this wait for that reason.
    ASSERT_TRUE(WaitUntil([&] { return Shown("jiBadLoginYes"); }));
    Get<FakeImageButton>(answer).Click();
    EXPECT_FALSE(Shown("jpInfo"));
    EXPECT_TRUE(Shown("jpLogin"));
    EXPECT_EQ(Get<FakeEdit>("jeUser").Text(), "name");
    // One sound is for the connect button and one for the answer.
    EXPECT_EQ(sounds, Clicks(2));
    EXPECT_EQ(links.size(), std::string(answer) == "jiBadLoginYes" ? 1u : 0u);
  }
  EXPECT_EQ(ends, 0);
}

// A login panel appears with the keyboard in the account name, or in the
// password when a name is there: read from the settings at the start-up, or
// typed before a login that the service rejected; the same when the options
// panel that covered it closes.
TEST_F(HandlersTest, TheLoginPanelAppearsWithTheKeyboardInTheNameOrInThePasswordWhenANameIsThere) {
  struct Case {
    const char* storedName;
    const char* focusedAtStartUp;
  };
  for (const Case& c : {Case{"", "jeUser"}, Case{"stored", "jePassword"}}) {
    SCOPED_TRACE(c.storedName);
    home.Write(".brindlevale/brindlevale.cfg", std::string("[brindlevale]\nlogin=") + c.storedName + "\n");
    StartUp();
    EXPECT_EQ(kit().focusedEdit, c.focusedAtStartUp);
  }

  struct Answer {
    const char* typedName;
    const char* answer;
    const char* focused;
  };
  loginReply = [] { return FaultReply::Body("Bad login"); };
  for (const Answer& a : {Answer{"", "jiBadLoginNo", "jeUser"}, Answer{"typed", "jiBadLoginYes", "jePassword"},
                          Answer{"typed", "jiBadLoginNo", "jePassword"}, Answer{"", "jiBadLoginYes", "jeUser"}}) {
    SCOPED_TRACE(::testing::Message() << a.answer << " after \"" << a.typedName << "\"");
    Get<FakeEdit>("jeUser").SetText(a.typedName);
    kit().focusedEdit.clear();
    Get<FakeImageButton>("jiConnect").Click();
    ASSERT_TRUE(WaitUntil([&] { return Shown("jiBadLoginYes"); }));
    Get<FakeImageButton>(a.answer).Click();
    EXPECT_EQ(kit().focusedEdit, a.focused);
  }

  // The options panel covers the fields: the window keeps the keys until
  // the panel closes.
  OpenOptions();
  EXPECT_EQ(kit().focusedEdit, "");
  Get<FakeImageButton>("jiApply").Click();
  EXPECT_EQ(kit().focusedEdit, "jeUser");
}

TEST_F(HandlersTest, AnAcceptedLoginShowsTheMenuAndStartsTheIdentityCheck) {
  StartUp();
  // The reply is packed with the adapter address the window has read, so it can be built only
  // after StartUp has filled the identity.
  const std::string reply = PackReply("S3SS10N|Player", window().Identity().adapterAddress);
  // The reply is captured by value because the server calls this function later, when the request
  // comes in.
  loginReply = [reply] { return FaultReply::Body(reply); };
  Get<FakeImageButton>("jiConnect").Click();
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu"); }));
  // The 150 comes from the default balanceReply, which this test leaves as it is.
  EXPECT_EQ(Get<FakeLabel>("rlBalance").Text(), "Ваш баланс: 150 руб.");
  EXPECT_EQ(Get<FakePanel>("jpMenu").Place().left, 247);
  ASSERT_TRUE(WaitUntil([&] { return Timer("tIcons").Active(); }));
  // The machine is unchanged since the start, so the identity check passes: the timer stops itself
  // and nothing ends.
  Timer("tIcons").Fire();
  EXPECT_FALSE(Timer("tIcons").Active());
  EXPECT_EQ(ends, 0) << "the same machine";
}

TEST_F(HandlersTest, TheRememberBoxAndEveryChangeOfTheFieldsSaveButNotWhileTheSettingsAreRead) {
  // Written before StartUp, so the fields are filled from a file that already holds values, and a
  // save during the filling would show up as changed bytes.
  home.Write(".brindlevale/brindlevale.cfg", "[brindlevale]\nlogin=stored\npassword=pw\nsavedata=1\n");
  const std::string before = Settings();
  StartUp();
  EXPECT_EQ(Get<FakeEdit>("jeUser").Text(), "stored");
  EXPECT_EQ(Get<FakeEdit>("jePassword").Text(), "pw");
  EXPECT_EQ(Settings(), before) << "filling the window writes nothing";

  Get<FakeEdit>("jeUser").SetText("typed");
  EXPECT_EQ(SettingValue("login"), "typed");
  // Without removing the file, the value saved by the typing above would still be there and the
  // next check would pass even if the click saved nothing.
  fs::remove(home / ".brindlevale/brindlevale.cfg");
  Get<FakeEdit>("jeUser").Click();
  EXPECT_EQ(SettingValue("login"), "typed") << "a click into the name saves";

  Get<FakeClickArea>("lSavePasswordPlaceHolder").Click();
  EXPECT_FALSE(Get<FakePicture>("scbPasswordSave").Visible());
  EXPECT_EQ(SettingValue("savedata"), "0");
  // SettingValue gives "" both for an empty value and for an absent key, so this holds whether the
  // password line is emptied or left out.
  EXPECT_EQ(SettingValue("password"), "");
  Get<FakeClickArea>("lSavePasswordPlaceHolder").Click();
  EXPECT_TRUE(Get<FakePicture>("scbPasswordSave").Visible());
  EXPECT_EQ(SettingValue("savedata"), "1");
  // Only the two clicks on the box are counted; the change of the name and the click into it add
  // nothing.
  EXPECT_EQ(sounds, Clicks(2)) << "typing plays no sound";
}

// Ending only raises a counter here, so one window can be closed several times in a row and each
// way out is seen as one more end.
TEST_F(HandlersTest, TheTitleButtonsAndTheWindowSystemsCloseEndOrMinimise) {
  StartUp();
  Get<FakeImageButton>("jiMinimize").Click();
  EXPECT_EQ(kit().OperationCount("minimise"), 1);
  EXPECT_EQ(ends, 0);
  Get<FakeImageButton>("jiCloseTop").Click();
  EXPECT_EQ(ends, 1);
  // The banned screen is one that shows jiInfoClose, the button clicked next.
  window().ShowScreen(ScreenBanned);
  Get<FakeImageButton>("jiInfoClose").Click();
  EXPECT_EQ(ends, 2);
  // Minimise, close and the panel's close make three. The check stands before the window system's
  // close, so it says nothing about a sound there.
  EXPECT_EQ(sounds, Clicks(3));
  kit().close();
  EXPECT_EQ(ends, 3);
}

TEST_F(HandlersTest, ASecondStartBringsTheWindowForwardUnlessTheGameStartHidIt) {
  StartUp();
  window().ComeForward();
  EXPECT_EQ(kit().OperationCount("come forward"), 1);
  window().HideWindow();
  window().ComeForward();
  // The count runs over the whole test, so staying at 1 means that the second call added nothing
  // after the window was hidden.
  EXPECT_EQ(kit().OperationCount("come forward"), 1);
  EXPECT_TRUE(kit().Hidden());
}

TEST_F(HandlersTest, TheClientListDropsDownUnderItsFieldAndTakesTheChoice) {
  StartUp();
  ShowMenu();
  for (const bool is64Bit : {false, true}) {
    Set64Bit(is64Bit);
    for (const int index : {1, 2, 0}) {
      SCOPED_TRACE(::testing::Message() << is64Bit << " " << index);
      sounds.clear();
      if (index == 2)
        Get<FakeClickArea>("lServerGroupPlaceHolder").Click();
      else
        Get<FakePlainPanel>("pServerGroupPlaceHolder").Click();
      auto& list = Get<FakeList>("cbServerGroup");
      ASSERT_TRUE(list.droppedAt.has_value());
      // Right under the closed part (56,290 213x28 in the menu at its home place).
      EXPECT_EQ(*list.droppedAt, (window::Point{window::kPanelHome.x + 56, window::kPanelHome.y + 290 + 28}));
      list.Choose(index);
      EXPECT_EQ(sounds, Clicks(2));
      EXPECT_EQ(window().SelectedGroup(), index);
      EXPECT_EQ(Get<FakePlainPanel>("pServerGroupPlaceHolder").Caption(), " " + list.EntryText(index));
      EXPECT_EQ(Shown("jlArchitectWarning"), !is64Bit && index != 0);
      EXPECT_EQ(SettingValue("group"), std::to_string(index));
    }
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(HandlersTest, TheOptionsPanelOffersTheSystemsSizesAndAppliesTheChoice) {
  struct Case {
    bool is64Bit;
    int stored;
    int entries;
    int shown;
    const char* face;
    int chosen;
    int appliedMaximum;
  };
  const Case cases[] = {
      {true, 4, 6, 4, " Память: 3 Гигабайта", 5, 4096},
      {false, 4, 3, 1, " Память: 768 Мегабайт", 2, 1024},
      {false, 0, 3, 0, " Память: 512 Мегабайт", 1, 768},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.is64Bit << " " << test.stored);
    Set64Bit(test.is64Bit);
    home.Write(".brindlevale/brindlevale.cfg", "[brindlevale]\r\nmemalloc=" + std::to_string(test.stored) + "\r\n");
    StartUp();
    const std::string stored = Settings();
    OpenOptions();
    EXPECT_EQ(sounds, kClick);
    EXPECT_TRUE(Shown("jpStartOptions"));
    auto& list = Get<FakeList>("cbMemory");
    EXPECT_EQ(list.Count(), test.entries);
    EXPECT_EQ(list.SelectedIndex(), test.shown);
    EXPECT_EQ(Get<FakePlainPanel>("pMemoryPlaceHolder").Caption(), test.face);
    OpenOptions();
    EXPECT_EQ(list.SelectedIndex(), test.shown) << "an open panel is not filled again";
    Get<FakePlainPanel>("pMemoryPlaceHolder").Click();
    EXPECT_EQ(*list.droppedAt, (window::Point{window::kPanelHome.x + 56, window::kPanelHome.y + 228 + 28}));
    list.Choose(test.chosen);
    EXPECT_EQ(window().MemoryChoice(), test.chosen);
    EXPECT_EQ(Settings(), stored) << "nothing is saved before the choice is applied";
    Get<FakeImageButton>("jiApply").Click();
    EXPECT_FALSE(Shown("jpStartOptions"));
    EXPECT_EQ(window().InitialMemoryMb(), 256);
    EXPECT_EQ(window().MaximumMemoryMb(), test.appliedMaximum);
    EXPECT_EQ(SettingValue("memalloc"), std::to_string(test.chosen));
  }
}

TEST_F(HandlersTest, AChangedProgramFileEndsTheLauncherRightAfterAListDropsDown) {
  // The default program path is the running test itself, which cannot be rewritten. A file in the
  // temporary home can, and it has to exist before StartUp so that its first digest is the
  // expected one.
  programPath = home.Write("brindlevale", "version one");
  StartUp();
  ShowMenu();
  home.Write("brindlevale", "version two");
  Get<FakePlainPanel>("pServerGroupPlaceHolder").Click();
  // The end is only counted, so the test can see that the list still dropped down before the
  // launcher ended.
  EXPECT_TRUE(Get<FakeList>("cbServerGroup").droppedAt.has_value());
  EXPECT_EQ(ends, 1);
}

TEST_F(HandlersTest, TheIconsOpenTheirLinksAndTheScreenshotsFolder) {
  StartUp();
  Get<FakeImageButton>("jiSiteIcon").Click();
  Get<FakeImageButton>("jiVKIcon").Click();
  Get<FakeImageButton>("jiScreenshotsIcon").Click();
  const std::string folder = Native(home.path().string() + "/.brindlevale/screenshots");
  EXPECT_TRUE(fs::is_directory(folder));
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0], codec::DecodeText(deployment.siteLink));
  EXPECT_EQ(links[1], codec::DecodeText(deployment.vkLink));
  EXPECT_EQ(fs::path(links[2]), fs::path(folder));
  // The links with the deployment's shell verb, the folder with "open".
  EXPECT_EQ(verbs, (std::vector<std::string>{codec::DecodeText(deployment.shellVerb),
                                             codec::DecodeText(deployment.shellVerb), "open"}));
  EXPECT_EQ(sounds, Clicks(3));

  fs::remove(folder);
  home.Write(".brindlevale/screenshots", "a file in the way");
  Get<FakeImageButton>("jiScreenshotsIcon").Click();
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].first, window().Caption());
  EXPECT_EQ(kit().messages[0].second, "Невозможно создать папку: \n" + folder);
  EXPECT_EQ(links.size(), 3u);
}

TEST_F(HandlersTest, TheOutdatedQuestionsAnswersEndTheLauncher) {
  // Has the length of an MD5 digest in hex but not this program's value, so the launcher counts as
  // outdated. It must be set before ServeScripts, which builds the version reply at once.
  versionDigest = std::string(32, 'A');
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(Shown("jiDownloadYes"));
  Get<FakeImageButton>("jiDownloadNo").Click();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(links.empty());
  // The same window can take the second answer because the first end was only counted. Both
  // answers end the launcher, but this one also opens the download link.
  Get<FakeImageButton>("jiDownloadYes").Click();
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(links, std::vector<std::string>{codec::DecodeText(deployment.downloadLink)});
}

TEST_F(HandlersTest, TheUploadDialogsStartInThePicturesFolderOrElseTheHome) {
  StartUp();
  ShowMenu();
  auto& skins = kit().GetDialog("odSkins");
  auto& cloaks = kit().GetDialog("odCloaks");
  kit().picturesFolder = (home.path() / "Bilder").string();  // not made yet
  Get<FakeImageButton>("jiSkinUpload").Click();
  fs::create_directories(kit().picturesFolder);
  Get<FakeImageButton>("jiUploadCloak").Click();
#ifdef _WIN32
  // The user's profile folder, as the environment names it too.
  const char* profile = std::getenv("USERPROFILE");
  ASSERT_NE(profile, nullptr);
  const std::string userHome = profile;
#else
  const std::string userHome = home.path().string();  // HOME
#endif
  EXPECT_EQ(skins.startFolders, std::vector<std::string>{userHome});
  EXPECT_EQ(cloaks.startFolders, std::vector<std::string>{kit().picturesFolder});
  EXPECT_TRUE(kit().messages.empty()) << "a cancelled dialog does nothing";
  EXPECT_TRUE(sounds.empty());
}

// Linux only: a named pipe in a folder (Windows has none in its file system).
#ifndef _WIN32
TEST_F(HandlersTest, ANamedPipePickedAsASkinIsRefusedWithTheFormatMessageAtOnce) {
  StartUp();
  ShowMenu();
  const std::string pipe = home / "x.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Should the window wait on the pipe, a writer comes after ten seconds and
  // the test fails instead of hanging.
  std::thread rescue([pipe] {
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  rescue.detach();
  kit().GetDialog("odSkins").answer = pipe;
  const auto started = std::chrono::steady_clock::now();
  Get<FakeImageButton>("jiSkinUpload").Click();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Неправильный формат файла изображения!");
  EXPECT_TRUE(Shown("jpMenu"));
}
#endif

}  // namespace
}  // namespace brv::test
