// The launcher's message boxes: titled with the window's caption, their
// carriage returns made line breaks, shown on the window's thread while a
// worker waits, and the packet error before the end of the program.
#include <atomic>
#include <thread>

#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

class MessagesTest : public FakeWindowTest {};

TEST_F(MessagesTest, AMessageIsTitledWithTheCaptionAndItsCarriageReturnsBreakLines) {
  MakeWindow();
  Show(false);
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"Невозможно создать папку: \r/home/player/.brindlevale/", "Невозможно создать папку: \n/home/player/.brindlevale/"},
      {"first\r\nsecond\rthird\n", "first\nsecond\nthird\n"},
      {"one line", "one line"},
  };
  for (const Case& test : cases) {
    kit().messages.clear();
    window().ShowMessage(test.text);
    ASSERT_EQ(kit().messages.size(), 1u) << test.text;
    EXPECT_EQ(kit().messages[0].first, "Лаунчер игрового проекта brindlevale.ru");
    EXPECT_EQ(kit().messages[0].second, test.shown);
  }
}

TEST_F(MessagesTest, AWorkersMessageIsShownOnTheWindowsThreadWhileTheWorkerWaits) {
  MakeWindow();
  Show(false);
  std::atomic<bool> returned{false};
  bool returnedWhileOpen = true;
  kit().whileMessageOpen = [&] { returnedWhileOpen = returned; };
  std::thread worker([&] {
    window().ShowMessage("Скин успешно загружен!");
    returned = true;
  });
  const bool done = WaitUntil([&] { return returned.load(); }, 3s);
  worker.join();
  ASSERT_TRUE(done);
  EXPECT_FALSE(returnedWhileOpen);
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Скин успешно загружен!");
  EXPECT_EQ(kit().messagesOffTheWindowThread, 0);
}

TEST_F(MessagesTest, TheLoginThreadsEndShowsThePacketErrorFirst) {
  MakeWindow();
  Show(false);
  // Each worker stops for good at the end it asked for (the end is only
  // recorded here), so they are left behind, touching nothing.
  static std::atomic<int> wentOn{0};
  window::TfrmBrindlevaleLauncher* shown = &window();
  std::thread([shown] {
    shown->EndProgram(false);
    ++wentOn;
  }).detach();
  ASSERT_TRUE(WaitUntil([&] { return ends == 1; }, 2s));
  EXPECT_TRUE(kit().messages.empty());
  kit().whileMessageOpen = [&] { EXPECT_EQ(ends, 1) << "the message comes before the end"; };
  std::thread([shown] {
    shown->EndProgram(true);
    ++wentOn;
  }).detach();
  ASSERT_TRUE(WaitUntil([&] { return ends == 2; }, 2s));
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Ошибка формирования пакета!");
  EXPECT_EQ(kit().messagesOffTheWindowThread, 0);
  WaitUntil([] { return false; }, 100ms);
  EXPECT_EQ(wentOn.load(), 0);
}

}  // namespace
}  // namespace brv::test
