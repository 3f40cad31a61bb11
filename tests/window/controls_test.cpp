// The window's control table as the toolkit receives it: each control's
// kind, parent, place, visibility at start and making order, which controls
// move the window, their cursors, texts, colours and fonts, the timers, the
// file dialogs, how list entries are drawn and where the window first appears.
#include <algorithm>
#include <set>

#include "tests/window/control_table.h"
#include "tests/window/window_fixture.h"
#include "window/list_entry.h"

namespace brv::test {
namespace {

using window::SkinCursor;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ControlTableTest : public FakeWindowTest {};

// Whether the control is of the kind the table gives.
bool IsKind(window::Control& control, ControlKind kind) {
  switch (kind) {
    case ControlKind::Picture: return dynamic_cast<window::Picture*>(&control);
    case ControlKind::ImageButton: return dynamic_cast<window::ImageButton*>(&control);
    case ControlKind::Label: return dynamic_cast<window::ShadowLabel*>(&control);
    case ControlKind::ClickArea: return dynamic_cast<window::ClickArea*>(&control);
    case ControlKind::Panel: return dynamic_cast<window::Panel*>(&control);
    case ControlKind::Edit: return dynamic_cast<window::Edit*>(&control);
    case ControlKind::List: return dynamic_cast<window::OwnerDrawnList*>(&control);
    case ControlKind::PlainPanel: return dynamic_cast<window::PlainPanel*>(&control);
    case ControlKind::Animation: return dynamic_cast<window::FrameAnimation*>(&control);
    case ControlKind::Progress: return dynamic_cast<window::ProgressBar*>(&control);
    case ControlKind::Shape: return dynamic_cast<window::Shape*>(&control);
  }
  return false;
}

TEST_F(ControlTableTest, EveryControlHasItsKindParentPlaceAndVisibilityAtStart) {
  MakeWindow();
  std::set<std::string> named;
  for (const ControlRow& row : kControlTable) {
    SCOPED_TRACE(row.name);
    named.insert(row.name);
    window::Control& control = kit().ControlNamed(row.name);
    EXPECT_TRUE(IsKind(control, row.kind));
    EXPECT_EQ(kit().ParentOf(row.name), std::string_view(row.parent) == kWindowName ? "" : row.parent);
    EXPECT_EQ(control.Place(), row.place);
    EXPECT_EQ(control.Visible(), row.shownAtStart);
  }
  // The window makes no control that the table does not name.
  EXPECT_EQ(std::set<std::string>(kit().Names().begin(), kit().Names().end()), named);
}

// A later control lies above an earlier one of the same parent: the windowed
// controls are made after every picture, label and shape beside them, and
// the waiting indicator before the panels, so that a shown panel covers it.
TEST_F(ControlTableTest, WindowedControlsAreMadeAfterTheDrawnOnesOfTheirParent) {
  MakeWindow();
  const std::vector<std::string>& order = kit().Names();
  auto index = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  for (const ControlRow& windowed : kControlTable) {
    if (!IsWindowed(windowed.kind)) continue;
    for (const ControlRow& other : kControlTable) {
      if (IsWindowed(other.kind) || std::string_view(other.parent) != windowed.parent) continue;
      EXPECT_GT(index(windowed.name), index(other.name)) << windowed.name << " over " << other.name;
    }
  }
  for (const char* panel : {"jpLogin", "jpMenu", "jpInfo", "jpStartOptions"})
    EXPECT_LT(index("jbaWait"), index(panel)) << panel;
}

TEST_F(ControlTableTest, TheCaptionNamesTheProjectAndTheTaskBarItsSite) {
  MakeWindow();
  EXPECT_EQ(window().Caption(), "Лаунчер игрового проекта brindlevale.ru");
  EXPECT_EQ(kit().operations.front(), "title brindlevale.ru");
  EXPECT_EQ(kit().size, (window::Point{854, 480}));
}

TEST_F(ControlTableTest, LabelsListsAndPlainPanelsHoldTheirTextsColoursAndFonts) {
  MakeWindow();
  for (const LabelColourRow& row : kLabelColours) {
    EXPECT_EQ(Get<FakeLabel>(row.name).colour, row.colour) << row.name;
    EXPECT_EQ(Get<FakeLabel>(row.name).font, window::SkinFont::Caption) << row.name;
  }
  EXPECT_EQ(Get<FakeLabel>("jlPasswordSave").Text(), "Запомнить пароль");
  EXPECT_EQ(Get<FakeLabel>("rlBalance").Text(), "Рубины:");
  EXPECT_EQ(Get<FakeLabel>("jlDownloadFileName").Text(), "Проверка обновлений...");
  EXPECT_EQ(Get<FakePlainPanel>("pServerGroupPlaceHolder").Caption(), " Игровой клиент");
  EXPECT_EQ(Get<FakePlainPanel>("pMemoryPlaceHolder").Caption(), " Память игрового клиента");
  FakeList& clients = Get<FakeList>("cbServerGroup");
  ASSERT_EQ(clients.Count(), 3);
  EXPECT_EQ(clients.EntryText(2), "Doreda [1.7.10]");
  EXPECT_EQ(Get<FakeList>("cbMemory").Count(), 0);
  EXPECT_EQ(Get<FakeEdit>("jeUser").font, window::SkinFont::Edit);
  EXPECT_EQ(Get<FakeEdit>("jePassword").font, window::SkinFont::Edit);
}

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
  EXPECT_EQ(dragging, kDraggingControls);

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
  for (const TimerRow& row : kTimerTable) {
    SCOPED_TRACE(row.name);
    const FakeTimer& timer = Timer(row.name);
    EXPECT_EQ(timer.design.intervalMs, row.interval);
    EXPECT_EQ(timer.design.oneShot, row.oneShot);
    EXPECT_EQ(timer.design.precise, row.precise);
    EXPECT_FALSE(timer.Active()) << "before the first showing";
  }
  Show(false);
  EXPECT_TRUE(Timer("tAnimation").Active());
  EXPECT_FALSE(Timer("tBalance").Active());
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
  // Calls are kept in order within each vector, but the order between fills, texts and focus
  // rectangles is lost.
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
  // Left, top, width, height: with entries 22 high this is the second one. A top other than 0
  // shows that drawing is relative to the box: the text is expected at 22 + 2 = 24.
  const window::Rect box{0, 22, 213, 22};
  const window::Colour white{255, 255, 255}, blue{84, 147, 188}, grey{75, 75, 75};
  struct Case {
    window::EntryState state;
    window::Colour lastFill;
    window::Colour textColour;
    int textLeft;
    bool focus;
  };
  // The second flag is all that separates the last two rows. It turns the blue fill back to white
  // and the white text to grey, and moves the text from 7 to 6, while the focus rectangle stays.
  const Case cases[] = {
      {{false, false, false}, white, grey, 7, false},
      {{true, false, true}, blue, white, 7, true},
      {{true, true, true}, white, grey, 6, true},
  };
  for (const Case& test : cases) {
    RecordingCanvas canvas;
    window::DrawListEntry(canvas, box, "Doduv [1.7.10]", test.state);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // filled.
    ASSERT_FALSE(canvas.fills.empty());
    // Only the last fill and the last text are compared, as they end up on top; drawing may put
    // others beneath them.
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
  // Making the window has already logged its title. Without this, the indexes 0 and 1 below would
  // not be the first showing's operations.
  kit().operations.clear();
  window().Show();
  ASSERT_GE(kit().operations.size(), 2u);
  // Works out as 1280 + 533 = 1813 and 300, so "place 1813,300". The screen's own left edge must
  // be added, or the window would land on the first monitor.
  EXPECT_EQ(kit().operations[0], "place " + std::to_string(1280 + (1920 - 854) / 2) + "," +
                                     std::to_string((1080 - 480) / 2));
  EXPECT_EQ(kit().operations[1], "show");
  window().Show();
  EXPECT_EQ(kit().OperationCount("show"), 2);
  // Entries for placing carry their coordinates, so they are counted by prefix; OperationCount
  // compares whole entries.
  EXPECT_EQ(std::count_if(kit().operations.begin(), kit().operations.end(),
                          [](const std::string& op) { return op.starts_with("place"); }),
            1)
      << "a later showing leaves the window where the user moved it";
}

}  // namespace
}  // namespace brv::test
