// Kept under Qt: Qt's drop-down lists, their keys and drawing, and Qt's double-clicks.
// The game menu under Qt: the client list and the memory options panel as
// the mouse and the keys open and pick them, how both lists draw their
// entries, and double-clicks on the icons. The buttons' and icons' rules are
// tested over the fake toolkit (tests/window/menu_test.cpp).
#include <QAbstractItemView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>

#include "codec/crypt.h"
#include "launcher/image_button.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/plain_panel.h"
#include "launcher/skin.h"
#include "storage/paths.h"
#include "tests/launcher/window_fixture.h"
#include "tests/support/list_key_cases.h"
#include "window/panel_home.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using launcher::OwnerDrawnList;
using launcher::PlainPanel;

// What the recorded sounds must equal after one click. The whole list is compared, so an extra
// sound or a different one fails as well.
const std::vector<std::string> kClick = {"CLICK"};

// The expected sounds after n clicks. n must not be negative, because the cast would turn it into
// a huge length.
std::vector<std::string> Clicks(int n) { return std::vector<std::string>(static_cast<std::size_t>(n), "CLICK"); }

// "ProgramFiles(x86)" set to a path: 64-bit; set to blanks: 32-bit.
void Set64Bit(bool is64Bit) { setenv("ProgramFiles(x86)", is64Bit ? "C:\\Program Files (x86)" : "  ", 1); }

class MenuTest : public WindowTest {
 protected:
  // The variable belongs to the process, not to the window, so a value left behind would decide 32
  // or 64 bits for the tests that follow.
  void TearDown() override {
    unsetenv("ProgramFiles(x86)");
    WindowTest::TearDown();
  }

  // The window after its start-up (the launcher is current), settings first
  // written when given.
  void StartUp(const std::string& settings = "") {
    // With the default argument nothing is written here, and the window starts on whatever the
    // home folder already holds.
    if (!settings.empty()) home.Write(".brindlevale/brindlevale.cfg", settings);
    ServeScripts();
    MakeWindow();
    Show(true);
    // The visible login panel marks the end of start-up. A failed assertion in this helper only
    // leaves the helper, so the calling test still goes on.
    ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 5s));
    // Start-up is over, so from here on the tests count only the sounds of their own clicks.
    sounds.clear();
  }
  void ShowMenu() {
    // No login takes place in these tests: the login panel is put away by hand and the menu is
    // requested directly.
    Widget("jpLogin")->hide();
    window().ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  }


  // The returned list belongs to the window, so the pointer must not be kept across another
  // StartUp.
  OwnerDrawnList* List(const char* name) { return Find<OwnerDrawnList>(name); }
  QString Face(const char* name) { return QString::fromStdString(Find<PlainPanel>(name)->Caption()); }

  // Opens a list with a click on opener (its face or its click area).
  void Open(const char* opener, const char* list, QPoint at = QPoint(-1, -1)) {
    // A negative x stands for the centre of the control. Other points are in the control's own
    // coordinates, such as (240, 20) for the arrow strip.
    QWidget* control = Widget(opener);
    QTest::mouseClick(control, Qt::LeftButton, {}, at.x() < 0 ? control->rect().center() : at);
    ASSERT_TRUE(List(list)->view()->isVisible()) << opener;
  }
  // Picks an entry of a dropped-down list with the mouse.
  void Pick(const char* list, int index) {
    QAbstractItemView* view = List(list)->view();
    // visualRect answers in the viewport's coordinates, which is why both mouse events go to the
    // viewport and not to the view around it.
    const QPoint at = view->visualRect(view->model()->index(index, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The popup may close a little after the click, so the helper waits for it. Callers can then
    // check the results of the choice at once.
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, 2s));
  }
  void OpenOptions(Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Widget("jiOptionsIcon"), button);
  }
};

// Runs every entry through both system widths in one window. The variable changes while the window
// is open, so the warning can only come out right if the width is looked up after start-up.
TEST_F(MenuTest, TheClientListOpensFromItsFaceOrArrowAndTakesTheChoice) {
  const QString entries[] = {QStringLiteral("RuDida [1.5.2]"), QStringLiteral("Doduv [1.7.10]"),
                             QStringLiteral("Doreda [1.7.10]")};
  StartUp();
  ShowMenu();
  EXPECT_EQ(List("cbServerGroup")->count(), 3);
  for (const bool is64Bit : {false, true}) {
    Set64Bit(is64Bit);
    // This order makes each pick a real change: 1, then 2, then 0, and the second pass starts
    // again from the 0 that the first one left.
    for (const int index : {1, 2, 0}) {
      SCOPED_TRACE(::testing::Message() << (is64Bit ? "64" : "32") << "-bit, entry " << index);
      sounds.clear();
      // With the file gone, the value read back below must have been written by this very pick.
      fs::remove(home / ".brindlevale/brindlevale.cfg");
      // The face, or the arrow: the click area's strip right of the face.
      if (index == 2)
        Open("lServerGroupPlaceHolder", "cbServerGroup", QPoint(240, 20));
      else
        Open("pServerGroupPlaceHolder", "cbServerGroup");
      Pick("cbServerGroup", index);
      // One sound for dropping the list down and one for picking the entry.
      EXPECT_EQ(sounds, Clicks(2));
      EXPECT_EQ(window().SelectedGroup(), index);
      EXPECT_EQ(Face("pServerGroupPlaceHolder"), QStringLiteral(" ") + entries[index]);
      // Only the 32-bit pass with entry 1 or 2 shows the warning. Entry 0 shows none on either
      // system, so the label must also go away again when 0 follows 2.
      EXPECT_EQ(Shown("jlArchitectWarning"), !is64Bit && index != 0);
      EXPECT_EQ(SettingValue("group"), std::to_string(index)) << "saved at once";
    }
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(MenuTest, AChangedProgramFileEndsTheLauncherRightAfterAListDropsDown) {
  for (const char* list : {"cbServerGroup", "cbMemory"}) {
    SCOPED_TRACE(list);
    // The first version has to be in place before start-up and the second one written after it,
    // otherwise there would be no change to notice.
    programPath = home.Write("brindlevale", "version one");
    StartUp();
    ShowMenu();
    // The memory list lies on the options panel, which must be open before its face can be
    // clicked. The sound of this click is discarded below.
    if (std::string(list) == "cbMemory") OpenOptions();
    home.Write("brindlevale", "version two");
    ends = 0;
    sounds.clear();
    // One side is made a std::string because comparing two char pointers would compare addresses
    // instead of text.
    Open(list == std::string("cbMemory") ? "pMemoryPlaceHolder" : "pServerGroupPlaceHolder", list);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sounds, kClick);
    // The end is only counted here, so the list is still down and has to be closed before the next
    // round makes its window.
    List(list)->hidePopup();
  }
}

TEST_F(MenuTest, A64BitSystemOffersSixSizesAndEachAppliedChoiceSetsTheHeap) {
  const int table[] = {512, 768, 1024, 2048, 3072, 4096};
  const QString texts[] = {QStringLiteral("512 Мегабайт"), QStringLiteral("768 Мегабайт"),
                           QStringLiteral("1 Гигабайт"),   QStringLiteral("2 Гигабайта"),
                           QStringLiteral("3 Гигабайта"),  QStringLiteral("4 Гигабайта")};
  Set64Bit(true);
  StartUp();
  // The new settings file holds choice 1 on every system.
  OpenOptions(Qt::RightButton);  // any button opens the panel
  EXPECT_EQ(sounds, kClick);
  EXPECT_TRUE(Shown("jpStartOptions"));
  EXPECT_EQ(Widget("jpStartOptions")->pos(), QPoint(window::kPanelHome.x, window::kPanelHome.y));
  ASSERT_EQ(List("cbMemory")->count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(List("cbMemory")->itemText(i), texts[i]);
  EXPECT_EQ(List("cbMemory")->currentIndex(), 1);
  EXPECT_EQ(Face("pMemoryPlaceHolder"), QStringLiteral(" Память: 768 Мегабайт"));

  for (int choice = 0; choice < 6; ++choice) {
    SCOPED_TRACE(choice);
    if (choice > 0) OpenOptions();
    sounds.clear();
    Open(choice % 2 ? "lMemoryPlaceHolder" : "pMemoryPlaceHolder", "cbMemory",
         choice % 2 ? QPoint(240, 20) : QPoint(-1, -1));
    Pick("cbMemory", choice);
    EXPECT_EQ(Face("pMemoryPlaceHolder"), QStringLiteral(" Память: ") + texts[choice]);
    EXPECT_EQ(window().MemoryChoice(), choice);
    QTest::mouseClick(Widget("jiApply"), Qt::LeftButton);
    EXPECT_EQ(sounds, Clicks(3));
    EXPECT_FALSE(Shown("jpStartOptions"));
    EXPECT_EQ(window().InitialMemoryMb(), 256);
    EXPECT_EQ(window().MaximumMemoryMb(), table[choice]);
    EXPECT_EQ(SettingValue("memalloc"), std::to_string(choice));
  }
  EXPECT_EQ(ends, 0);
}

// Follows a stored choice through two steps, reading at start-up and opening the panel. Stored 3
// on 32-bit reads as 2048 capped to 1024; the panel then offers only entries 0 to 2, falls back to
// choice 1 and lowers the maximum to 768.
TEST_F(MenuTest, StoredChoicesAreShownAsTheyAreOn64BitAndGiveWayToTheDefaultOn32Bit) {
  struct Case {
    bool is64Bit;
    int stored;
    // The maximum right after start-up, before the panel has been opened.
    int maximumAfterRead;
    int shownChoice;
    const char* face;
    // The maximum once the panel is open. It differs from the earlier one only where the stored
    // choice is missing from the list.
    int maximumShown;
  };
  const Case cases[] = {
      {true, 0, 512, 0, " Память: 512 Мегабайт", 512},       {true, 4, 3072, 4, " Память: 3 Гигабайта", 3072},
      {true, 5, 4096, 5, " Память: 4 Гигабайта", 4096},      {false, 2, 1024, 2, " Память: 1 Гигабайт", 1024},
      {false, 3, 1024, 1, " Память: 768 Мегабайт", 768},     {false, 4, 1024, 1, " Память: 768 Мегабайт", 768},
      {false, 5, 1024, 1, " Память: 768 Мегабайт", 768},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << (test.is64Bit ? "64" : "32") << "-bit, stored " << test.stored);
    Set64Bit(test.is64Bit);
    // Kept as a whole because the file is compared with it at the end, line ends included.
    const std::string stored = "[brindlevale]\r\nmemalloc=" + std::to_string(test.stored) + "\r\n";
    StartUp(stored);
    EXPECT_EQ(window().MaximumMemoryMb(), test.maximumAfterRead);
    OpenOptions();
    EXPECT_EQ(List("cbMemory")->count(), test.is64Bit ? 6 : 3);
    EXPECT_EQ(window().MemoryChoice(), test.shownChoice);
    EXPECT_EQ(List("cbMemory")->currentIndex(), test.shownChoice);
    EXPECT_EQ(Face("pMemoryPlaceHolder").toStdString(), test.face);
    EXPECT_EQ(window().MaximumMemoryMb(), test.maximumShown);
    EXPECT_EQ(Settings(), stored) << "nothing is saved before the choice is applied";
  }
}

// The width is looked up again when the choice is applied. Only the heap is capped, from 4096 to
// 1024; the choice itself stays 5 and is saved that way.
TEST_F(MenuTest, AChoiceAppliedAfterTheSystemTurned32BitIsCappedAt1024) {
  Set64Bit(true);
  StartUp();
  OpenOptions();
  Open("pMemoryPlaceHolder", "cbMemory");
  Pick("cbMemory", 5);
  Set64Bit(false);
  QTest::mouseClick(Widget("jiApply"), Qt::LeftButton);
  EXPECT_EQ(window().MemoryChoice(), 5);
  EXPECT_EQ(window().MaximumMemoryMb(), 1024);
  EXPECT_EQ(SettingValue("memalloc"), "5");
}

// Picking changes the remembered choice at once, while the heap and the file wait for the apply
// button. Switching the screen closes the panel without applying, so choice 5 stays beside the
// default maximum of 768.
TEST_F(MenuTest, AChoiceThatIsNeverAppliedLeavesTheHeapAndTheSettingsFile) {
  Set64Bit(true);
  StartUp();
  ShowMenu();
  OpenOptions();
  const std::string before = Settings();
  Open("pMemoryPlaceHolder", "cbMemory");
  Pick("cbMemory", 5);
  EXPECT_TRUE(Shown("jpStartOptions")) << "it covers the menu";
  window().ShowScreen(ScreenLoading);
  EXPECT_FALSE(Shown("jpStartOptions"));
  EXPECT_EQ(window().MemoryChoice(), 5);
  EXPECT_EQ(window().MaximumMemoryMb(), 768);
  EXPECT_EQ(Settings(), before);
}

TEST_F(MenuTest, TheOptionsIconOverAnOpenPanelOnlyPlaysTheSoundAndShowsItsPressedPicture) {
  Set64Bit(true);
  StartUp();
  OpenOptions();
  Open("pMemoryPlaceHolder", "cbMemory");
  Pick("cbMemory", 4);
  sounds.clear();
  auto* icon = Find<launcher::ImageButton>("jiOptionsIcon");
  // Press and release are sent separately because the pressed picture can only be seen while the
  // button is down.
  QTest::mousePress(icon, Qt::LeftButton);
  const QImage pressed = launcher::SkinPicture(QStringLiteral("jiOptionsIcon_pressed"));
  // Two null images compare equal, so without this check a missing picture could pass for the
  // right one.
  ASSERT_FALSE(pressed.isNull()) << "the skin has the pressed picture";
  EXPECT_EQ(icon->ShownImage(), pressed);
  QTest::mouseRelease(icon, Qt::LeftButton);
  EXPECT_NE(icon->ShownImage(), pressed);
  EXPECT_EQ(sounds, kClick);
  EXPECT_EQ(List("cbMemory")->currentIndex(), 4) << "the list is not filled again";
  EXPECT_EQ(Face("pMemoryPlaceHolder"), QStringLiteral(" Память: 3 Гигабайта"));
}

// A step of a list key case (list_key_cases.h) on a dropped-down list.
void PlayListStep(QAbstractItemView* view, const std::string& step) {
  if (const std::size_t blank = step.find(' '); blank != std::string::npos) {
    const QPoint at = view->visualRect(view->model()->index(std::stoi(step.substr(blank + 1)), 0)).center();
    // From outside the entries: Qt drops a move to where the pointer already is.
    QTest::mouseMove(view->viewport(), QPoint(-5, -5));
    QTest::mouseMove(view->viewport(), at);
    if (step.rfind("click", 0) == 0) QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return;
  }
  if (step == "A") {
    QTest::keyClick(view, 'a');  // a letter, with its text
    return;
  }
  static const std::map<std::string, Qt::Key> kKeys = {
      {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
      {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}, {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape},
      {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},   {"Tab", Qt::Key_Tab},           {"Space", Qt::Key_Space}};
  ASSERT_EQ(kKeys.count(step), 1u) << step;
  QTest::keyClick(view, kKeys.at(step));
}

// Whatever keys and pointer moves led there, the entry the dropped-down list
// highlights is the one it chooses: the memory list (applied and saved) and
// the client list (saved at once), from a choice made before.
TEST_F(MenuTest, ADroppedListChoosesTheEntryItHighlightsAfterAnyKeysAndPointerMoves) {
  Set64Bit(true);
  StartUp();
  ShowMenu();
  for (const ListKeyCase& c : kListKeyCases) {
    for (const bool memory : {true, false}) {
      const char* name = memory ? "cbMemory" : "cbServerGroup";
      const char* face = memory ? "pMemoryPlaceHolder" : "pServerGroupPlaceHolder";
      const int before = memory ? 1 : 0;
      const int expected = memory ? c.chosenOfSix : c.chosenOfThree;
      SCOPED_TRACE(::testing::Message() << name << ": " << ::testing::PrintToString(c.steps));
      if (memory) OpenOptions();
      if (List(name)->currentIndex() != before) {
        Open(face, name);
        Pick(name, before);
      }
      Open(face, name);
      QAbstractItemView* view = List(name)->view();
      for (const std::string& step : c.steps) {
        if (step == "Enter" && expected >= 0) {
          EXPECT_EQ(view->currentIndex().row(), expected) << "highlighted before Enter";
          EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
          EXPECT_TRUE(view->selectionModel()->isRowSelected(expected, {}));
        }
        PlayListStep(view, step);
      }
      EXPECT_TRUE(WaitUntil([&] { return !view->isVisible(); }, 2s)) << "the list closed";
      const int chosen = expected >= 0 ? expected : before;
      EXPECT_EQ(List(name)->currentIndex(), chosen);
      EXPECT_EQ(Face(face), (memory ? QStringLiteral(" Память: ") : QStringLiteral(" ")) + List(name)->itemText(chosen));
      if (memory) {
        QTest::mouseClick(Widget("jiApply"), Qt::LeftButton);
        EXPECT_EQ(SettingValue("memalloc"), std::to_string(chosen));
      } else {
        EXPECT_EQ(SettingValue("group"), std::to_string(chosen));
      }
    }
  }
}

// The pixels of an entry as the list draws it.
struct EntryPixels {
  QColor fill;        // at the entry's right end, where no text lies
  int firstTextColumn = -1;  // the leftmost column with a pixel unlike the fill
  QColor darkest;     // the text's colour where it is most opaque
  // The counterpart of darkest, for light text on a dark fill. Both colours stay invalid if the
  // area holds nothing but the fill.
  QColor lightest;
};

// Goes through the columns from left to right and ranks each pixel unlike the fill by the sum of
// its channels, 0 for black to 765 for white. Smoothed letter edges are blends of text and fill,
// so the extreme is the text's own colour: grey (75, 75, 75) gives 225 and a darkness of 540.
EntryPixels Look(const QImage& image, const QRect& rect) {
  EntryPixels look;
  look.fill = image.pixelColor(rect.right() - 2, rect.center().y());
  // Both values lie outside what a pixel can give, so the first one found sets darkest as well as
  // lightest.
  int darkness = -1, lightness = 766;
  // Inside the one-pixel frame where a focus rectangle may lie.
  for (int x = rect.left() + 1; x < rect.right() - 4; ++x) {
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c == look.fill) continue;
      // Set once only; the outer loop runs over columns, so the first hit is the leftmost one. It
      // counts from the entry's left edge.
      if (look.firstTextColumn < 0) look.firstTextColumn = x - rect.left();
      const int sum = c.red() + c.green() + c.blue();
      if (765 - sum > darkness) darkness = 765 - sum, look.darkest = c;
      if (sum > lightness || lightness == 766) lightness = sum, look.lightest = c;
    }
  }
  return look;
}

TEST_F(MenuTest, ListEntriesAreDrawnWhiteOnBlueWhenSelectedAndGreyOnWhiteOtherwise) {
  StartUp();
  ShowMenu();
  auto* list = List("cbServerGroup");
  window().cbServerGroup->DropDown(window().DropPlaceOf(*window().cbServerGroup, *window().jpMenu));
  QAbstractItemView* view = list->view();
  ASSERT_TRUE(view->isVisible());
  // Taken from the viewport, so that the rectangles visualRect returns can be used on the picture
  // as they are.
  const QImage image = view->viewport()->grab().toImage();
  const int selected = list->currentIndex();
  for (int i = 0; i < list->count(); ++i) {
    SCOPED_TRACE(i);
    const QRect rect = view->visualRect(list->model()->index(i, 0));
    EXPECT_EQ(rect.height(), 22);
    const EntryPixels look = Look(image, rect);
    if (i == selected) {
      EXPECT_EQ(look.fill, QColor(84, 147, 188));
      EXPECT_EQ(look.lightest, QColor(Qt::white)) << "white text";
      // The focus rectangle: its dots invert the fill along the border.
      int inverted = 0;
      // The inverse of the fill: 255 - 84 = 171, 255 - 147 = 108 and 255 - 188 = 67. Each match
      // adds one.
      for (int x = rect.left(); x <= rect.right(); ++x) inverted += image.pixelColor(x, rect.top()) == QColor(171, 108, 67);
      // The rectangle is dotted, so only part of the top row is inverted; a third is a lower bound
      // that does not depend on which pixel the dots start at.
      EXPECT_GT(inverted, rect.width() / 3);
    } else {
      EXPECT_EQ(look.fill, QColor(Qt::white));
      EXPECT_EQ(look.darkest, QColor(75, 75, 75)) << "grey text";
    }
    // The text begins 7 pixels in (the first letters have no left bearing
    // worth more than a pixel in this font).
    EXPECT_GE(look.firstTextColumn, 7);
    EXPECT_LE(look.firstTextColumn, 8);
  }
  list->hidePopup();

  // The closed part: grey on white, 6 pixels in.
  const QImage closed = list->grab().toImage();
  const EntryPixels look = Look(closed, closed.rect());
  EXPECT_EQ(look.fill, QColor(Qt::white));
  EXPECT_EQ(look.darkest, QColor(75, 75, 75));
  EXPECT_GE(look.firstTextColumn, 6);
  EXPECT_LE(look.firstTextColumn, 7);
}

TEST_F(MenuTest, ADoubleClickOnAnIconOpensItsLinkOnce) {
  StartUp();
  // The double-click goes to the top-level window and Qt finds the control under the point. That
  // is why the positions below are mapped from the icon to the window.
  QWindow* screen = widget().windowHandle();
  ASSERT_NE(screen, nullptr);
  for (const char* icon : {"jiSiteIcon", "jiVKIcon"}) {
    QTest::mouseDClick(screen, Qt::LeftButton, {}, Widget(icon)->mapTo(&widget(), Widget(icon)->rect().center()));
  }
  EXPECT_EQ(links, (std::vector<std::string>{codec::DecodeText(deployment.siteLink),
                                             codec::DecodeText(deployment.vkLink)}));
  EXPECT_EQ(sounds, Clicks(2));

  // The options icon acts on the button going down, which a double-click
  // does twice: the panel opens, and the second press finds it open.
  QWidget* options = Widget("jiOptionsIcon");
  QTest::mouseDClick(screen, Qt::LeftButton, {}, options->mapTo(&widget(), options->rect().center()));
  EXPECT_TRUE(Shown("jpStartOptions"));
  // Two sounds from the link icons and two more from the presses on the options icon.
  EXPECT_EQ(sounds, Clicks(4));
}

}  // namespace
}  // namespace brv::test
