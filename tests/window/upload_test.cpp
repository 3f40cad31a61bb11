// The skin and cloak uploads from the game menu: the file dialogs, the checks
// of the picture and the reference service that stores it.
#include <filesystem>

#include "tests/server/png_maker.h"
#include "tests/window/service_window_fixture.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;

class UploadTest : public ServiceWindowTest {
 protected:
  void SetUp() override {
    ServiceWindowTest::SetUp();
    if (HasFatalFailure()) return;
    LogIn();
  }
  // Clicks the upload button with its dialog answering path (empty: the
  // user cancels).
  FakeFileDialog& Upload(const char* button, const char* dialog, const std::string& path) {
    FakeFileDialog& chooser = kit().GetDialog(dialog);
    chooser.answer = path.empty() ? std::nullopt : std::optional<std::string>(path);
    chooser.startFolders.clear();
    Click(button);
    return chooser;
  }
  TempDir files;
};

TEST_F(UploadTest, AGoodSkinAndCloakAreStoredByTheService) {
  struct Case {
    const char* button;
    PngShape shape;
    const char* dialog;
    const char* title;
    const char* filter;
    fs::path stored;
    const char* message;
  };
  const Case cases[] = {
      {"jiSkinUpload", {64, 32}, "odSkins", "Выберите файл с изображением скина", "Файлы скинов 64х32 (*.png)|*.png",
       service->data().Skins() / "player.png", "Скин успешно загружен!"},
      {"jiUploadCloak", {22, 17}, "odCloaks", "Выберите файл с изображением плаща", "Файлы плащей 22х17 (*.png)|*.png",
       service->data().Cloaks() / "player.png", "Плащ успешно загружен!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.button);
    kit().messages.clear();
    const std::string picture = MakePng(test.shape);
    const FakeFileDialog& chooser =
        Upload(test.button, test.dialog, files.Write(std::string(test.button) + ".png", picture));
    EXPECT_EQ(chooser.startFolders.size(), 1u);
    EXPECT_EQ(chooser.design.title, test.title);
    EXPECT_EQ(chooser.design.filter, test.filter);
    ASSERT_EQ(kit().messages.size(), 1u);
    EXPECT_EQ(kit().messages[0].second, test.message);
    EXPECT_EQ(kit().messages[0].first, window().Caption());
    EXPECT_EQ(ReadFileBytes(test.stored), picture);
  }
  EXPECT_TRUE(sounds.empty()) << "the upload buttons play no sound";
  EXPECT_TRUE(Shown("jpMenu"));
}

TEST_F(UploadTest, AWrongSizeOrANonImageIsRefusedAndNothingIsSent) {
  struct Case {
    const char* button;
    const char* dialog;
    std::string content;
    const char* message;
  };
  const Case cases[] = {
      {"jiSkinUpload", "odSkins", MakePng({64, 64}),
       "Неправильный размер изображения скина!\nРазмер должен быть 64х32 пикселя."},
      {"jiUploadCloak", "odCloaks", MakePng({22, 18}),
       "Неправильный размер изображения плаща!\nРазмер должен быть 22х17 пикселей."},
      {"jiSkinUpload", "odSkins", "not a picture at all", "Неправильный формат файла изображения!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    kit().messages.clear();
    Upload(test.button, test.dialog, files.Write("picture.png", test.content));
    ASSERT_EQ(kit().messages.size(), 1u);
    EXPECT_EQ(kit().messages[0].second, test.message);
  }
  EXPECT_FALSE(fs::exists(service->data().Skins() / "player.png"));
  EXPECT_FALSE(fs::exists(service->data().Cloaks() / "player.png"));
  EXPECT_TRUE(Shown("jpMenu"));
}

TEST_F(UploadTest, AnUploadTheServiceRefusesShowsTheNoConnectionNotice) {
  // A picture of the right size with bytes after its end: the launcher sends
  // the file as it is, and the service stores only whole, clean PNG files.
  Upload("jiSkinUpload", "odSkins", files.Write("skin.png", MakePng({64, 32}) + "trailing bytes"));
  EXPECT_TRUE(kit().messages.empty()) << "no success message";
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_TRUE(Shown("jiInfoClose"));
  EXPECT_FALSE(fs::exists(service->data().Skins() / "player.png"));
}

TEST_F(UploadTest, ACancelledDialogDoesNothing) {
  const FakeFileDialog& skins = Upload("jiSkinUpload", "odSkins", "");
  EXPECT_EQ(skins.startFolders.size(), 1u);
  const FakeFileDialog& cloaks = Upload("jiUploadCloak", "odCloaks", "");
  EXPECT_EQ(cloaks.startFolders.size(), 1u);
  EXPECT_TRUE(kit().messages.empty());
  EXPECT_TRUE(Shown("jpMenu"));
  EXPECT_FALSE(Shown("jpInfo"));
}

TEST_F(UploadTest, WithTheServiceDownTheNoConnectionNoticeIsShownInsteadOfAMessage) {
  service.reset();
  Upload("jiSkinUpload", "odSkins", files.Write("skin.png", MakePng({64, 32})));
  EXPECT_TRUE(kit().messages.empty());
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_TRUE(Shown("jiInfoClose"));
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace brv::test
