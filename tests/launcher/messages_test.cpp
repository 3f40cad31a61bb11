// Message boxes over the window, from its own thread and from workers.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>

#include "tests/launcher/window_fixture.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

class MessagesTest : public WindowTest {};

TEST_F(MessagesTest, AMessageIsAModalInformationBoxTitledWithTheCaption) {
  MakeWindow();
  Show(false);
  MessageAnswerer answerer;
  window().ShowMessage("Невозможно создать папку: \r/home/player/.brindlevale/");
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Лаунчер игрового проекта brindlevale.ru"));
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Невозможно создать папку: \n/home/player/.brindlevale/"));
  EXPECT_TRUE(answerer.seen[0].information);
}

TEST_F(MessagesTest, AWorkerWaitsUntilTheMessageIsClosed) {
  MakeWindow();
  Show(false);
  std::atomic<bool> returned{false};
  bool returnedWhileOpen = true;
  QWidget* owner = nullptr;
  QString text;
  // Answered late: until then the worker must wait.
  QTimer::singleShot(300ms, [&] {
    returnedWhileOpen = returned;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      owner = box->parentWidget();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  std::thread worker([&] {
    window().ShowMessage("Скин успешно загружен!");
    returned = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return returned.load(); }, 3s));
  worker.join();
  EXPECT_FALSE(returnedWhileOpen);
  EXPECT_EQ(owner, &widget());
  EXPECT_EQ(text, QStringLiteral("Скин успешно загружен!"));
}

TEST_F(MessagesTest, TheLoginThreadsEndShowsThePacketErrorFirst) {
  MakeWindow();
  Show(false);
  MessageAnswerer answerer;
  // Each worker stops for good at the end it asked for (the end is only
  // recorded here), so they are left behind, touching nothing.
  static std::atomic<int> wentOn{0};
  window::TfrmBrindlevaleLauncher* shown = &window();
  std::thread([shown] {
    shown->EndProgram(false);
    ++wentOn;
  }).detach();
  ASSERT_TRUE(WaitUntil([&] { return ends == 1; }, 2s));
  EXPECT_TRUE(answerer.seen.empty());
  std::thread([shown] {
    shown->EndProgram(true);
    ++wentOn;
  }).detach();
  ASSERT_TRUE(WaitUntil([&] { return ends == 2; }, 2s));
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Ошибка формирования пакета!"));
  RunFor(100ms);
  EXPECT_EQ(wentOn.load(), 0);
}

}  // namespace
}  // namespace brv::test
