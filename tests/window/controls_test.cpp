// The window's control table as the toolkit receives it: which controls move
// the window, their cursors, the timers, the file dialogs, how list entries
// are drawn, where a list drops down and where the window first appears.
#include <set>

#include "tests/window/window_fixture.h"
#include "window/list_entry.h"

namespace brv::test {
namespace {

using window::SkinCursor;

class ControlTableTest : public FakeWindowTest {};

// Every background picture, label, shape and progress bar, the five header
// holders and the background area.
const std::set<std::string> kDragging = {
    "lDragFormPlace", "iLogin", "jlPasswordSave", "iMenu", "rlBalance", "jlArchitectWarning", "iInfo",
    "jlDownloadFileName", "jlInfo", "iInfoHeader", "sLoad", "jgpbLoad", "jlDownloadProgress", "iStartOptions",
    "jlMemoryDesc",
    "JvLabel2", "JvLabel3", "iBadLoginHeader", "iBanHeader", "iInitErrorHeader", "iLoadHeader",
    "iDisconnectHeader"};

TEST_F(ControlTableTest, OnlyTheBackgroundMovesTheWindowAndEachRoleHasItsCursor) {
  MakeWindow();
  Show(false);
  std::set<std::string> dragging;
  for (const std::string& name : kit().Names()) {
    if (name == "jiOptionsIcon") continue;  // its press opens the options panel
    const int before = kit().OperationCount("move");
    kit().PressMouse(name);
    if (kit().OperationCount("move") > before) dragging.insert(name);
  }
  EXPECT_EQ(dragging, kDragging);

  for (const std::string& name : kit().Names()) {
    SkinCursor expected = SkinCursor::Drag;
    if (name == "jeUser" || name == "jePassword") expected = SkinCursor::Text;
    if ((name.starts_with("ji") || name.starts_with("cb") || name.starts_with("p") || name.starts_with("l")) &&
        name != "lDragFormPlace")
      expected = SkinCursor::Link;
    EXPECT_EQ(kit().DesignOf(name).cursor, expected) << name;
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(ControlTableTest, TimersDialogsEditsAndListsAreMadeAsTheLauncherUsesThem) {
  MakeWindow();
  struct TimerRow {
    const char* name;
    int interval;
    bool oneShot;
    bool precise;
  };
  for (const TimerRow& row : {TimerRow{"tAnimation", 100, true, true}, {"tBalance", 3000, false, true},
                              {"tIcons", 100, true, true}, {"ttPC", 5000, false, true},
                              {"tProgressFrame", 25, false, false}}) {
    SCOPED_TRACE(row.name);
    const FakeTimer& timer = Timer(row.name);
    EXPECT_EQ(timer.design.intervalMs, row.interval);
    EXPECT_EQ(timer.design.oneShot, row.oneShot);
    EXPECT_EQ(timer.design.precise, row.precise);
    EXPECT_FALSE(timer.Active()) << "before the first showing";
  }
  Show(false);
  EXPECT_TRUE(Timer("tAnimation").Active());
  EXPECT_EQ(kit().GetDialog("odSkins").design.title, "Выберите файл с изображением скина");
  EXPECT_EQ(kit().GetDialog("odSkins").design.filter, "Файлы скинов 64х32 (*.png)|*.png");
  EXPECT_EQ(kit().GetDialog("odCloaks").design.title, "Выберите файл с изображением плаща");
  EXPECT_EQ(kit().GetDialog("odCloaks").design.filter, "Файлы плащей 22х17 (*.png)|*.png");
  EXPECT_EQ(Get<FakeEdit>("jeUser").maxLength, 12);
  EXPECT_EQ(Get<FakeEdit>("jeUser").mask, "");
  EXPECT_EQ(Get<FakeEdit>("jePassword").maxLength, 50);
  EXPECT_EQ(Get<FakeEdit>("jePassword").mask, "•");
  EXPECT_EQ(Get<FakeList>("cbServerGroup").Count(), 3);
  EXPECT_EQ(Get<FakeList>("cbServerGroup").EntryText(1), "Doduv [1.7.10]");
  EXPECT_EQ(Get<FakeList>("cbServerGroup").entryHeight, 22);
  EXPECT_EQ(Get<FakeList>("cbMemory").Count(), 0);
  EXPECT_EQ(Get<FakeAnimation>("jbaWaitDownload").frames, "jilWaitDownload");
  EXPECT_EQ(Get<FakeAnimation>("jbaWaitDownload").frameIntervalMs, 333);
  EXPECT_EQ(Get<FakeShape>("sLoad").penWidth, 2);
  EXPECT_EQ(Get<FakeProgressBar>("jgpbLoad").bar, (window::Colour{53, 137, 187}));
  EXPECT_EQ(Get<FakeLabel>("jlArchitectWarning").colour, (window::Colour{191, 0, 0}));
  EXPECT_EQ(kit().size, (window::Point{854, 480}));
  EXPECT_EQ(kit().operations.front(), "title brindlevale.ru");
}

// What an entry's drawing puts on the canvas.
class RecordingCanvas : public window::EntryCanvas {
 public:
  void Fill(const window::Rect& box, window::Colour colour) override { fills.emplace_back(box, colour); }
  void DrawText(const window::Rect& box, const std::string& utf8, window::Colour colour) override {
    texts.push_back({box, utf8, colour});
  }
  void DrawFocusRect(const window::Rect& box) override { focus.push_back(box); }
  struct Text {
    window::Rect box;
    std::string text;
    window::Colour colour;
  };
  std::vector<std::pair<window::Rect, window::Colour>> fills;
  std::vector<Text> texts;
  std::vector<window::Rect> focus;
};

TEST(ListEntryTest, SelectedEntriesAreWhiteOnBlueOthersGreyOnWhiteTheClosedPartGreyAt6) {
  const window::Rect box{0, 22, 213, 22};
  const window::Colour white{255, 255, 255}, blue{84, 147, 188}, grey{75, 75, 75};
  struct Case {
    window::EntryState state;
    window::Colour lastFill;
    window::Colour textColour;
    int textLeft;
    bool focus;
  };
  const Case cases[] = {
      {{false, false, false}, white, grey, 7, false},
      {{true, false, true}, blue, white, 7, true},
      {{true, true, true}, white, grey, 6, true},
  };
  for (const Case& test : cases) {
    RecordingCanvas canvas;
    window::DrawListEntry(canvas, box, "Doduv [1.7.10]", test.state);
    ASSERT_FALSE(canvas.fills.empty());
    EXPECT_EQ(canvas.fills.back(), std::make_pair(box, test.lastFill));
    ASSERT_FALSE(canvas.texts.empty());
    EXPECT_EQ(canvas.texts.back().text, "Doduv [1.7.10]");
    EXPECT_EQ(canvas.texts.back().colour, test.textColour);
    EXPECT_EQ(canvas.texts.back().box.left, test.textLeft);
    EXPECT_EQ(canvas.texts.back().box.top, 24);
    EXPECT_EQ(canvas.focus.size(), test.focus ? 1u : 0u);
  }
}

TEST_F(ControlTableTest, TheWindowIsCentredBeforeItAppearsAndOnlyOnce) {
  MakeWindow();
  kit().screen = {1280, 0, 1920, 1080};  // a second monitor to the right
  kit().operations.clear();
  window().Show();
  ASSERT_GE(kit().operations.size(), 2u);
  EXPECT_EQ(kit().operations[0], "place " + std::to_string(1280 + (1920 - 854) / 2) + "," +
                                     std::to_string((1080 - 480) / 2));
  EXPECT_EQ(kit().operations[1], "show");
  window().Show();
  EXPECT_EQ(kit().OperationCount("show"), 2);
  EXPECT_EQ(std::count_if(kit().operations.begin(), kit().operations.end(),
                          [](const std::string& op) { return op.starts_with("place"); }),
            1)
      << "a later showing leaves the window where the user moved it";
}

}  // namespace
}  // namespace brv::test
