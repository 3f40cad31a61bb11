// Kept under Qt: what Qt makes of the control table (widgets, stacking, fonts, cursors, mouse, keys, skin).
// The table's rules themselves (tests/window/control_table.h) are tested over
// the fake toolkit (tests/window/controls_test.cpp).
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <set>

#include "launcher/click_area.h"
#include "launcher/file_dialog.h"
#include "launcher/frame_animation.h"
#include "launcher/frame_shape.h"
#include "launcher/image_button.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/picture.h"
#include "launcher/plain_panel.h"
#include "launcher/progress_bar.h"
#include "launcher/shadow_label.h"
#include "launcher/skin.h"
#include "tests/launcher/window_fixture.h"
#include "tests/window/control_table.h"

namespace brv::test {
namespace {

using namespace launcher;
using namespace std::chrono_literals;

// The table keeps places relative to the parent control, as QWidget::geometry() gives them, so the
// two compare directly without mapping to the window.
QRect PlaceOf(const ControlRow& row) {
  return QRect(row.place.left, row.place.top, row.place.width, row.place.height);
}

// Each case turns the cast's pointer into a bool, so a null widget or one of another class gives
// false, and a subclass of the named class still counts. Panel cannot work that way, because every
// widget casts to QWidget: it compares the meta object and so takes only a bare QWidget. That case
// reads through the pointer, hence callers must rule out null first.
bool IsKind(QWidget* widget, ControlKind kind) {
  switch (kind) {
    case ControlKind::Picture: return qobject_cast<Picture*>(widget);
    case ControlKind::ImageButton: return qobject_cast<ImageButton*>(widget);
    case ControlKind::Label: return qobject_cast<ShadowLabel*>(widget);
    case ControlKind::ClickArea: return qobject_cast<ClickArea*>(widget);
    case ControlKind::Panel: return widget->metaObject() == &QWidget::staticMetaObject;
    case ControlKind::Edit: return qobject_cast<QLineEdit*>(widget);
    case ControlKind::List: return qobject_cast<OwnerDrawnList*>(widget);
    case ControlKind::PlainPanel: return qobject_cast<PlainPanel*>(widget);
    case ControlKind::Animation: return qobject_cast<FrameAnimation*>(widget);
    case ControlKind::Progress: return qobject_cast<ProgressBar*>(widget);
    case ControlKind::Shape: return qobject_cast<FrameShape*>(widget);
  }
  // Reached only by a value that no case names. Without a default label, the compiler can warn
  // when a new kind lacks its case.
  return false;
}

class ControlsTest : public WindowTest {};

TEST_F(ControlsTest, EveryControlHasItsKindPlaceAndVisibility) {
  MakeWindow();
  for (const ControlRow& row : kControlTable) {
    SCOPED_TRACE(row.name);
    QWidget* control = Widget(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsKind(control, row.kind));
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    EXPECT_EQ(control->geometry(), PlaceOf(row));
    // isHidden() tells whether the control itself was hidden. isVisible() would be false for all
    // of them here, since the window has not been shown yet.
    EXPECT_EQ(!control->isHidden(), row.shownAtStart);
  }
  // Every child widget of the window is one of the table's.
  std::set<QString> named;
  for (const ControlRow& row : kControlTable) named.insert(QString::fromLatin1(row.name));
  for (QWidget* child : widget().findChildren<QWidget*>()) {
    // Climbs from the child to the nearest widget that the table names, so the inner widgets Qt
    // builds inside a control count as part of it. A child with no such ancestor ends at the
    // window itself, whose name must then be in the set, and the trace prints the child's class.
    QWidget* owner = child;
    while (owner->parentWidget() && !named.count(owner->objectName())) owner = owner->parentWidget();
    EXPECT_TRUE(named.count(owner->objectName())) << child->metaObject()->className();
  }
}

TEST_F(ControlsTest, TheQtWindowIsBorderlessUnscaledTitledAndCentred) {
  MakeWindow();
  Show(false);
  EXPECT_EQ(widget().size(), QSize(854, 480));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(widget().minimumSize(), widget().maximumSize());
  EXPECT_TRUE(widget().windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(widget().windowTitle(), QStringLiteral("brindlevale.ru"));
  EXPECT_EQ(widget().geometry().center(), widget().screen()->geometry().center());
}

TEST_F(ControlsTest, TimersAndFileDialogsAreThere) {
  MakeWindow();
  for (const TimerRow& row : kTimerTable) {
    auto* timer = Find<QTimer>(row.name);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), row.interval) << row.name;
    EXPECT_EQ(timer->isSingleShot(), row.oneShot) << row.name;
    EXPECT_EQ(timer->timerType(), row.precise ? Qt::PreciseTimer : Qt::CoarseTimer) << row.name;
    // Making the window must start no timer. The check has to come before Show(true) below, after
    // which tAnimation runs while tBalance still waits.
    EXPECT_FALSE(timer->isActive()) << row.name << " before the first showing";
  }
  Show(true);
  EXPECT_TRUE(Find<QTimer>("tAnimation")->isActive());
  EXPECT_FALSE(Find<QTimer>("tBalance")->isActive());
  auto* skins = Find<launcher::FileDialog>("odSkins");
  auto* cloaks = Find<launcher::FileDialog>("odCloaks");
  // Stops here if either dialog is missing, because the lines below go through both pointers.
  ASSERT_TRUE(skins && cloaks);
  EXPECT_EQ(skins->Title(), QStringLiteral("Выберите файл с изображением скина"));
  EXPECT_EQ(skins->NameFilters(), QStringList{QStringLiteral("Файлы скинов 64х32 (*.png)")});
  EXPECT_EQ(cloaks->Title(), QStringLiteral("Выберите файл с изображением плаща"));
  EXPECT_EQ(cloaks->NameFilters(), QStringList{QStringLiteral("Файлы плащей 22х17 (*.png)")});
}

// Qt paints sibling widgets in the order of their parent's children() list, later ones on top, so
// a greater index means lying above. Every windowed control is compared with each control of the
// other sort under the same parent; pairs with different parents say nothing about stacking and
// are skipped.
TEST_F(ControlsTest, WindowedControlsLieAbovePicturesOfTheirParent) {
  MakeWindow();
  for (const ControlRow& windowed : kControlTable) {
    if (!IsWindowed(windowed.kind)) continue;
    QWidget* upper = Widget(windowed.name);
    const QObjectList& siblings = upper->parentWidget()->children();
    for (const ControlRow& other : kControlTable) {
      // Wrapping one side in a string_view makes this compare the names' text, not their
      // addresses.
      if (IsWindowed(other.kind) || std::string_view(other.parent) != windowed.parent) continue;
      EXPECT_GT(siblings.indexOf(upper), siblings.indexOf(Widget(other.name)))
          << windowed.name << " over " << other.name;
    }
  }
  // The waiting indicator plays beneath a shown panel.
  window().ShowLoginPanel();
  // childAt() gives the deepest child at a point, so the hit must be a widget placed directly in
  // jpLogin and not the indicator.
  EXPECT_NE(widget().childAt(400, 270), Widget("jbaWait"));
  EXPECT_EQ(widget().childAt(400, 270)->parentWidget(), Widget("jpLogin"));
}

// Sends a press to each child in turn and notes whose press raised the window's count of started
// moves. Events sent this way skip hit testing, so covered and hidden controls are tried too.
// QApplication passes an ignored press on to the parent, so a name is noted even when an ancestor
// starts the move; an unnamed child would add an empty name and break the comparison.
TEST_F(ControlsTest, OnlyTheBackgroundMovesTheWindow) {
  MakeWindow();
  Show(false);
  window().ShowLoginPanel();
  std::set<std::string> dragging;
  for (QWidget* child : widget().findChildren<QWidget*>()) {
    const int before = widget().MovesStarted();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), child->mapToGlobal(QPointF(1, 1)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(child, &press);
    // The release ends this press before the next child gets its own.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), child->mapToGlobal(QPointF(1, 1)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(child, &release);
    if (widget().MovesStarted() > before) dragging.insert(child->objectName().toStdString());
  }
  EXPECT_EQ(dragging, kDraggingControls);
  // The close button was among the children, so this also shows that a right-button press and
  // release on it does not end the program.
  EXPECT_EQ(ends, 0);
}

TEST_F(ControlsTest, EditsLimitMaskAndIgnoreEnter) {
  MakeWindow();
  ServeScripts();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 5s));
  auto* user = Find<QLineEdit>("jeUser");
  auto* password = Find<QLineEdit>("jePassword");
  EXPECT_EQ(user->font().family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(user->font().pixelSize(), 19);
  EXPECT_FALSE(user->hasFrame());
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // The code of the bullet character, which the edit's own style must supply as the password mask.
  EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), 0x2022);

  // Thirteen letters are typed and the first twelve stay; the password below likewise keeps 50 of
  // 51. The Cyrillic text shows that the limit counts characters, not UTF-8 bytes, of which there
  // would be 26.
  TypeText(user, QStringLiteral("Абвгдежзийклм"));
  EXPECT_EQ(user->text(), QStringLiteral("Абвгдежзийкл"));
  TypeText(password, QString(51, QLatin1Char('p')));
  EXPECT_EQ(password->text(), QString(50, QLatin1Char('p')));

  // Counted only once the login panel is up, so that the start's own requests do not blur the
  // comparison.
  const std::size_t requests = server.RequestCount();
  // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
  // The 200 ms that follow leave time for a login request to reach the server if a key had started
  // one.
  QTest::keyClick(user, Qt::Key_Return);
  QTest::keyClick(password, Qt::Key_Enter);
  RunFor(200ms);
  EXPECT_TRUE(Shown("jpLogin"));
  EXPECT_EQ(server.RequestCount(), requests);
}

TEST_F(ControlsTest, LabelsUseTheSkinFontsAndColours) {
  MakeWindow();
  for (const LabelColourRow& row : kLabelColours) {
    auto* label = Find<ShadowLabel>(row.name);
    EXPECT_EQ(label->Colour(), QColor(row.colour.red, row.colour.green, row.colour.blue)) << row.name;
    EXPECT_TRUE(label->font().bold()) << row.name;
    EXPECT_EQ(label->font().pixelSize(), 15) << row.name;
  }
  EXPECT_EQ(Find<PlainPanel>("pServerGroupPlaceHolder")->Caption(), std::string(" Игровой клиент"));
  auto* clients = Find<OwnerDrawnList>("cbServerGroup");
  ASSERT_EQ(clients->count(), 3);
  EXPECT_EQ(clients->itemText(2), QStringLiteral("Doreda [1.7.10]"));
  // With the tab bit clear, Tab passes the list by and stays between the edits, which
  // login_test.cpp relies on.
  EXPECT_EQ(clients->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(ControlsTest, ControlsShareTheCursorOfTheirRole) {
  MakeWindow();
  // Reduces a cursor to one comparable number. Copies of a pixmap keep its cache key, so equal
  // keys mean one shared picture, which is stricter than equal pixels. A system shape gives its
  // negated number, such as -13 for the pointing hand, which cannot be mistaken for a positive
  // cache key.
  auto cursorKey = [&](const char* name) {
    const QCursor cursor = Widget(name)->cursor();
    return cursor.shape() == Qt::BitmapCursor ? cursor.pixmap().cacheKey() : -static_cast<qint64>(cursor.shape());
  };
  const qint64 drag = cursorKey("iCanvas");
  const qint64 text = cursorKey("jeUser");
  const qint64 link = cursorKey("jiConnect");
  // The three roles must differ first, or the comparisons below would pass with one cursor
  // everywhere.
  EXPECT_NE(drag, text);
  EXPECT_NE(drag, link);
  EXPECT_NE(text, link);
  for (const char* name : {"lDragFormPlace", "jpLogin", "iInfo", "jlInfo", "sLoad", "jgpbLoad", "jbaWait",
                           "jbaWaitDownload", "iBanHeader"})
    EXPECT_EQ(cursorKey(name), drag) << name;
  EXPECT_EQ(cursorKey("jePassword"), text);
  for (const char* name : {"jiCloseTop", "jiOptionsIcon", "lSavePasswordPlaceHolder", "lServerGroupPlaceHolder",
                           "cbServerGroup", "cbMemory", "pServerGroupPlaceHolder", "pMemoryPlaceHolder"})
    EXPECT_EQ(cursorKey(name), link) << name;
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

class SkinTest : public WindowTest {};

TEST_F(SkinTest, EveryPictureIsEmbeddedAtItsControlsSize) {
  MakeWindow();
  for (const ControlRow& row : kControlTable) {
    if (row.kind != ControlKind::Picture && row.kind != ControlKind::ImageButton) continue;
    if (std::string_view(row.name) == "iInfoHeader") continue;  // filled by the screen switch
    SCOPED_TRACE(row.name);
    if (row.kind == ControlKind::Picture) {
      EXPECT_EQ(Find<Picture>(row.name)->Image().size(), PlaceOf(row).size());
      // Plain pictures have no hover version, so only image buttons go on to the checks below.
      continue;
    }
    const QString name = QString::fromLatin1(row.name);
    EXPECT_EQ(SkinPicture(name).size(), PlaceOf(row).size());
    EXPECT_EQ(SkinPicture(name + QStringLiteral("_hover")).size(), PlaceOf(row).size());
    // Equal sizes alone would also pass if the same picture were stored under both names.
    EXPECT_NE(SkinPicture(name), SkinPicture(name + QStringLiteral("_hover")));
  }
  EXPECT_EQ(SkinPicture(QStringLiteral("jiOptionsIcon_pressed")).size(), QSize(104, 117));
  for (const char* list : {"jilWait", "jilWaitDownload"}) {
    const std::vector<QImage> frames = SkinFrames(QString::fromLatin1(list));
    ASSERT_EQ(frames.size(), 3u) << list;
    for (const QImage& frame : frames) EXPECT_EQ(frame.size(), QSize(83, 28)) << list;
  }
}

TEST_F(SkinTest, TheCursorsAreTheProgramsOwn) {
  struct CursorDesign {
    SkinCursor number;
    QPoint hotSpot;
  };
  // The first element spells out its type so that the braced list can be deduced; the others
  // follow it.
  for (const CursorDesign& row : {CursorDesign{SkinCursor::Drag, {15, 15}}, {SkinCursor::Text, {16, 16}},
                                 {SkinCursor::Link, {12, 2}}}) {
    const QCursor cursor = LoadSkinCursor(row.number);
    // A system shape here would mean that the skin's own picture is not in use.
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), row.hotSpot);
  }
}

TEST_F(SkinTest, AnImageButtonShowsItsHoverAndPressedPictures) {
  MakeWindow();
  Show(false);
  window().ShowLoginPanel();
  auto* options = Find<ImageButton>("jiOptionsIcon");
  const QImage normal = options->ShownImage();
  // Entering and leaving are sent by hand, because the simulated button events do not bring a real
  // pointer over the button. The order matters: hover, pressed, release, and only the leave must
  // bring back the picture saved at the start.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(options, &enter);
  EXPECT_EQ(options->ShownImage(), SkinPicture(QStringLiteral("jiOptionsIcon_hover")));
  QTest::mousePress(options, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(options->ShownImage(), SkinPicture(QStringLiteral("jiOptionsIcon_pressed")));
  QTest::mouseRelease(options, Qt::LeftButton, {}, QPoint(5, 5));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(options, &leave);
  EXPECT_EQ(options->ShownImage(), normal);
}

}  // namespace
}  // namespace brv::test
