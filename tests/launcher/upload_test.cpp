// The skin and cloak uploads from the game menu: the file dialogs, the checks
// of the picture and the reference service that stores it.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <filesystem>

#include "tests/launcher/service_fixture.h"
#include "tests/server/png_maker.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Answers the next open-file dialog: picks path, or cancels when path is
// empty, and remembers what the dialog looked like.
class FileChooser {
 public:
  explicit FileChooser(std::string path) : path_(std::move(path)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      name = dialog->objectName();
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      folder = dialog->directory().absolutePath().toStdString();
      if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) buttonTexts << button->text().remove(QLatin1Char('&'));
      }
      ++shown;
      if (path_.empty()) {
        dialog->reject();
      } else {
        // Typed into the file name field, as a user may do.
        auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!typed) return;
        typed->setText(QString::fromStdString(path_));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog checks the choice
      }
    });
    timer_.start();
  }
  int shown = 0;
  QString name, title;
  QStringList filters;
  std::string folder;       // where the dialog opened
  QStringList buttonTexts;  // its buttons, without their shortcut marks

 private:
  std::string path_;
  QTimer timer_;
};

class UploadTest : public ServiceWindowTest {
 protected:
  void SetUp() override {
    ServiceWindowTest::SetUp();
    if (HasFatalFailure()) return;
    LogIn();
  }
  // Clicks the upload button with the chooser answering its dialog.
  void Upload(const char* button, const std::string& path) {
    chooser = std::make_unique<FileChooser>(path);
    Click(button);
  }
  std::unique_ptr<FileChooser> chooser;
  MessageAnswerer answerer;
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
      {"jiSkinUpload", {64, 32}, "odSkins", "Выберите файл с изображением скина", "Файлы скинов 64х32 (*.png)",
       service->data().Skins() / "player.png", "Скин успешно загружен!"},
      {"jiUploadCloak", {22, 17}, "odCloaks", "Выберите файл с изображением плаща", "Файлы плащей 22х17 (*.png)",
       service->data().Cloaks() / "player.png", "Плащ успешно загружен!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.button);
    answerer.seen.clear();
    const std::string picture = MakePng(test.shape);
    Upload(test.button, files.Write(std::string(test.button) + ".png", picture));
    EXPECT_EQ(chooser->shown, 1);
    EXPECT_EQ(chooser->name.toStdString(), test.dialog);
    EXPECT_EQ(chooser->title.toStdString(), test.title);
    EXPECT_EQ(chooser->filters, QStringList{QString::fromUtf8(test.filter)});
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text.toStdString(), test.message);
    EXPECT_EQ(answerer.seen[0].title, QString::fromStdString(window().Caption()));
    EXPECT_EQ(ReadFileBytes(test.stored), picture);
  }
  EXPECT_TRUE(sounds.empty()) << "the upload buttons play no sound";
  EXPECT_TRUE(Shown("jpMenu"));
}

TEST_F(UploadTest, AWrongSizeOrANonImageIsRefusedAndNothingIsSent) {
  struct Case {
    const char* button;
    std::string content;
    const char* message;
  };
  const Case cases[] = {
      {"jiSkinUpload", MakePng({64, 64}),
       "Неправильный размер изображения скина!\nРазмер должен быть 64х32 пикселя."},
      {"jiUploadCloak", MakePng({22, 18}),
       "Неправильный размер изображения плаща!\nРазмер должен быть 22х17 пикселей."},
      {"jiSkinUpload", "not a picture at all", "Неправильный формат файла изображения!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    answerer.seen.clear();
    Upload(test.button, files.Write("picture.png", test.content));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text.toStdString(), test.message);
  }
  EXPECT_FALSE(fs::exists(service->data().Skins() / "player.png"));
  EXPECT_FALSE(fs::exists(service->data().Cloaks() / "player.png"));
  EXPECT_TRUE(Shown("jpMenu"));
}

TEST_F(UploadTest, AnUploadTheServiceRefusesShowsTheNoConnectionNotice) {
  // A picture of the right size with bytes after its end: the launcher sends
  // the file as it is, and the service stores only whole, clean PNG files.
  Upload("jiSkinUpload", files.Write("skin.png", MakePng({64, 32}) + "trailing bytes"));
  EXPECT_TRUE(answerer.seen.empty()) << "no success message";
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_TRUE(Shown("jiInfoClose"));
  EXPECT_FALSE(fs::exists(service->data().Skins() / "player.png"));
}

TEST_F(UploadTest, ACancelledDialogDoesNothing) {
  Upload("jiSkinUpload", "");
  EXPECT_EQ(chooser->shown, 1);
  // In Russian, as the whole launcher, and in the home folder: there is no
  // pictures folder yet.
  EXPECT_EQ(chooser->buttonTexts, (QStringList{QStringLiteral("Открыть"), QStringLiteral("Отмена")}));
  EXPECT_EQ(chooser->folder, home.path().string());
  fs::create_directories(home.path() / "Pictures");
  Upload("jiUploadCloak", "");
  EXPECT_EQ(chooser->folder, (home.path() / "Pictures").string()) << "the pictures folder, once there is one";
  EXPECT_TRUE(answerer.seen.empty());
  EXPECT_TRUE(Shown("jpMenu"));
  EXPECT_FALSE(Shown("jpInfo"));
}

TEST_F(UploadTest, WithTheServiceDownTheNoConnectionNoticeIsShownInsteadOfAMessage) {
  service.reset();
  Upload("jiSkinUpload", files.Write("skin.png", MakePng({64, 32})));
  EXPECT_TRUE(answerer.seen.empty());
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_TRUE(Shown("jiInfoClose"));
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace brv::test
