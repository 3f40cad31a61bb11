// The game menu's buttons and icons: the start button's checks, the links of
// the bottom icons, the screenshots folder and the answers to the
// outdated-launcher question.
#include <filesystem>
#include <functional>

#include "codec/crypt.h"
#include "tests/support/native_path.h"
#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kClick = {"CLICK"};
std::vector<std::string> Clicks(int n) { return std::vector<std::string>(static_cast<std::size_t>(n), "CLICK"); }

class MenuTest : public FakeWindowTest {
 protected:
  void ShowMenu() {
    Get<FakePanel>("jpLogin").Hide();
    window().ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  }
  void Click(const char* button) { Get<FakeImageButton>(button).Click(); }
  std::string ScreenshotsFolder() const { return Native(home.path().string() + "/.brindlevale/screenshots"); }
};

TEST_F(MenuTest, TheStartButtonEndsTheLauncherWhenItIsOutdatedOrTheServiceRedirected) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a changed program file", [&] { home.Write("brindlevale", "version two"); }},
      {"a proxy for every address", [&] { environment["ALL_PROXY"] = "http://127.0.0.1:9"; }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    programPath = home.Write("brindlevale", "version one");
    environment.clear();
    StartUp();
    ShowMenu();
    ends = 0;
    test.change();
    const std::size_t requests = server.RequestCount();
    Click("jiStartJVM");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(server.RequestCount(), requests) << "no update begins";
    EXPECT_EQ(window().RunningUpdaters(), 0);
  }
}

TEST_F(MenuTest, WithNoClientSelectedNoUpdaterStarts) {
  StartUp();
  Get<FakeList>("cbServerGroup").Select(-1);
  window().StartClientUpdater();
  EXPECT_EQ(window().RunningUpdaters(), 0);
}

TEST_F(MenuTest, TheSiteAndVkIconsOpenTheirLinks) {
  StartUp();
  Click("jiSiteIcon");
  Click("jiVKIcon");
  EXPECT_EQ(links, (std::vector<std::string>{codec::DecodeText(deployment.siteLink),
                                             codec::DecodeText(deployment.vkLink)}));
  EXPECT_EQ(sounds, Clicks(2));
  EXPECT_EQ(ends, 0);
}

TEST_F(MenuTest, TheScreenshotsIconCreatesTheFolderOnFirstUseAndOpensItEachTime) {
  StartUp();
  const std::string folder = ScreenshotsFolder();
  ASSERT_FALSE(fs::exists(folder));
  for (int i = 1; i <= 2; ++i) {
    Click("jiScreenshotsIcon");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(links, std::vector<std::string>(static_cast<std::size_t>(i), folder));
  }
  EXPECT_EQ(sounds, Clicks(2));
}

TEST_F(MenuTest, AScreenshotsFolderThatCannotBeMadeIsNamedAndNothingOpens) {
  StartUp();
  home.Write(".brindlevale/screenshots", "a file in the way");
  Click("jiScreenshotsIcon");
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Невозможно создать папку: \n" + ScreenshotsFolder());
  EXPECT_EQ(kit().messages[0].first, window().Caption());
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(sounds, kClick);
}

TEST_F(MenuTest, TheAnswersToTheOutdatedQuestionEndTheLauncherTheYesOneAfterOpeningTheDownloadPage) {
  versionDigest = "0123456789ABCDEF0123456789ABCDEF";  // another launcher is current
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(Shown("jiDownloadYes"));
  Click("jiDownloadNo");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(sounds, kClick);
  EXPECT_TRUE(links.empty());
  Click("jiDownloadYes");
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(sounds, Clicks(2));
  EXPECT_EQ(links, std::vector<std::string>{codec::DecodeText(deployment.downloadLink)});
}

}  // namespace
}  // namespace brv::test
