// Kept under Qt: the Qt message box itself (modal, information icon, owner) and Qt's hand-over from a worker thread.
// Which text and title the launcher's messages get, and the packet error at
// the end, are tested over the fake toolkit (tests/window/messages_test.cpp).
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

TEST_F(MessagesTest, AMessageIsAModalInformationBoxWithTheTitleAndLinesGiven) {
  MakeWindow();
  Show(false);
  MessageAnswerer answerer;
  widget().ShowMessage("Лаунчер игрового проекта brindlevale.ru", "Невозможно создать папку: \n/home/player/.brindlevale/");
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Лаунчер игрового проекта brindlevale.ru"));
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Невозможно создать папку: \n/home/player/.brindlevale/"));
  EXPECT_TRUE(answerer.seen[0].information);
}

TEST_F(MessagesTest, AWorkerHandingAMessageOverWaitsUntilItIsClosed) {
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
    widget().RunAndWait([&] { widget().ShowMessage("brindlevale.ru", "Скин успешно загружен!"); });
    returned = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return returned.load(); }, 3s));
  worker.join();
  EXPECT_FALSE(returnedWhileOpen);
  EXPECT_EQ(owner, &widget());
  EXPECT_EQ(text, QStringLiteral("Скин успешно загружен!"));
}

}  // namespace
}  // namespace brv::test
