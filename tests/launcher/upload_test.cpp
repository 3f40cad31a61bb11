// Kept under Qt: Qt's own open-file dialog (name filters, Russian buttons, the pictures folder, a typed name).
// What the uploads send, check and show, against the reference service, is
// tested over the fake toolkit (tests/window/upload_test.cpp).
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "tests/launcher/window_fixture.h"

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

// A white picture of the size given, as Qt writes PNG files.
std::string WhitePng(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return bytes.toStdString();
}

class UploadDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MakeWindow();
    Show(false);
    Widget("jpLogin")->hide();
    window().ShowBalanceAndMenu("Рубины: 150");
  }
  // Clicks the upload button with the chooser answering its dialog.
  void Upload(const char* button, const std::string& path) {
    chooser = std::make_unique<FileChooser>(path);
    QTest::mouseClick(Widget(button), Qt::LeftButton);
  }
  std::unique_ptr<FileChooser> chooser;
  MessageAnswerer answerer;
  TempDir files;
};

TEST_F(UploadDialogTest, EachButtonOpensItsDialogWhoseChoiceReachesThePictureCheck) {
  struct Case {
    const char* button;
    const char* dialog;
    const char* title;
    const char* filter;
    const char* message;
  };
  const Case cases[] = {
      {"jiSkinUpload", "odSkins", "Выберите файл с изображением скина", "Файлы скинов 64х32 (*.png)",
       "Неправильный размер изображения скина!\nРазмер должен быть 64х32 пикселя."},
      {"jiUploadCloak", "odCloaks", "Выберите файл с изображением плаща", "Файлы плащей 22х17 (*.png)",
       "Неправильный размер изображения плаща!\nРазмер должен быть 22х17 пикселей."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.button);
    answerer.seen.clear();
    Upload(test.button, files.Write(std::string(test.button) + ".png", WhitePng(30, 30)));
    EXPECT_EQ(chooser->shown, 1);
    EXPECT_EQ(chooser->name.toStdString(), test.dialog);
    EXPECT_EQ(chooser->title.toStdString(), test.title);
    EXPECT_EQ(chooser->filters, QStringList{QString::fromUtf8(test.filter)});
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text.toStdString(), test.message);
  }
  EXPECT_TRUE(Shown("jpMenu"));
}

TEST_F(UploadDialogTest, TheDialogIsInRussianAndOpensInThePicturesFolderOnceThereIsOne) {
  Upload("jiSkinUpload", "");
  EXPECT_EQ(chooser->shown, 1);
  EXPECT_EQ(chooser->buttonTexts, (QStringList{QStringLiteral("Открыть"), QStringLiteral("Отмена")}));
  EXPECT_EQ(chooser->folder, home.path().string()) << "there is no pictures folder yet";
  fs::create_directories(home.path() / "Pictures");
  Upload("jiUploadCloak", "");
  EXPECT_EQ(chooser->shown, 1);
  EXPECT_EQ(chooser->folder, (home.path() / "Pictures").string()) << "the pictures folder, once there is one";
  EXPECT_TRUE(answerer.seen.empty());
  EXPECT_TRUE(Shown("jpMenu"));
  EXPECT_FALSE(Shown("jpInfo"));
}

}  // namespace
}  // namespace brv::test
