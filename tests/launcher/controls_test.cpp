// The window's controls: names, kinds, places, visibility at start, stacking,
// fonts, colours, cursors, and which of them move the window.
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

namespace brv::test {
namespace {

using namespace launcher;
using namespace std::chrono_literals;

enum class Kind { Picture, ImageButton, Label, ClickArea, Panel, Edit, List, PlainPanel, Animation, Progress, Shape };

struct ControlRow {
  const char* name;
  const char* parent;
  Kind kind;
  QRect place;
  bool shownAtStart;
};

const ControlRow kControls[] = {
    {"iCanvas", "frmBrindlevaleLauncher", Kind::Picture, {0, 0, 854, 480}, true},
    {"lDragFormPlace", "frmBrindlevaleLauncher", Kind::ClickArea, {0, 0, 854, 480}, true},
    {"jiCloseTop", "frmBrindlevaleLauncher", Kind::ImageButton, {798, 11, 47, 46}, true},
    {"jiMinimize", "frmBrindlevaleLauncher", Kind::ImageButton, {751, 11, 47, 46}, true},
    {"jiSiteIcon", "frmBrindlevaleLauncher", Kind::ImageButton, {12, 347, 104, 117}, false},
    {"jiVKIcon", "frmBrindlevaleLauncher", Kind::ImageButton, {116, 347, 104, 117}, false},
    {"jiOptionsIcon", "frmBrindlevaleLauncher", Kind::ImageButton, {736, 347, 104, 117}, false},
    {"jiScreenshotsIcon", "frmBrindlevaleLauncher", Kind::ImageButton, {632, 347, 104, 117}, false},
    {"iBadLoginHeader", "frmBrindlevaleLauncher", Kind::Picture, {0, 0, 333, 41}, false},
    {"iBanHeader", "frmBrindlevaleLauncher", Kind::Picture, {0, 0, 333, 41}, false},
    {"iInitErrorHeader", "frmBrindlevaleLauncher", Kind::Picture, {0, 0, 333, 41}, false},
    {"iLoadHeader", "frmBrindlevaleLauncher", Kind::Picture, {0, 0, 333, 41}, false},
    {"iDisconnectHeader", "frmBrindlevaleLauncher", Kind::Picture, {0, 0, 333, 41}, false},
    {"jbaWait", "frmBrindlevaleLauncher", Kind::Animation, {385, 261, 83, 28}, false},
    {"jpLogin", "frmBrindlevaleLauncher", Kind::Panel, {247, 84, 363, 359}, false},
    {"jpMenu", "frmBrindlevaleLauncher", Kind::Panel, {247, 84, 363, 359}, false},
    {"jpInfo", "frmBrindlevaleLauncher", Kind::Panel, {247, 127, 363, 263}, false},
    {"jpStartOptions", "frmBrindlevaleLauncher", Kind::Panel, {247, 84, 363, 359}, false},
    {"iLogin", "jpLogin", Kind::Picture, {0, 0, 363, 359}, true},
    {"jiConnect", "jpLogin", Kind::ImageButton, {51, 213, 259, 45}, true},
    {"jiRegister", "jpLogin", Kind::ImageButton, {51, 275, 259, 45}, true},
    {"jlPasswordSave", "jpLogin", Kind::Label, {84, 171, 140, 19}, true},
    {"scbPasswordSave", "jpLogin", Kind::Picture, {52, 170, 22, 23}, true},
    {"lSavePasswordPlaceHolder", "jpLogin", Kind::ClickArea, {51, 169, 177, 24}, true},
    {"jeUser", "jpLogin", Kind::Edit, {101, 48, 200, 29}, true},
    {"jePassword", "jpLogin", Kind::Edit, {101, 113, 200, 29}, true},
    {"iMenu", "jpMenu", Kind::Picture, {0, 0, 363, 359}, true},
    {"rlBalance", "jpMenu", Kind::Label, {87, 172, 64, 19}, true},
    {"jiStartJVM", "jpMenu", Kind::ImageButton, {53, 213, 259, 45}, true},
    {"jiSkinUpload", "jpMenu", Kind::ImageButton, {52, 40, 259, 45}, true},
    {"jiUploadCloak", "jpMenu", Kind::ImageButton, {52, 104, 259, 45}, true},
    {"lServerGroupPlaceHolder", "jpMenu", Kind::ClickArea, {52, 276, 261, 43}, true},
    {"jlArchitectWarning", "jpMenu", Kind::Label, {9, 326, 346, 20}, false},
    {"cbServerGroup", "jpMenu", Kind::List, {56, 290, 213, 28}, true},
    {"pServerGroupPlaceHolder", "jpMenu", Kind::PlainPanel, {60, 278, 209, 40}, true},
    {"iInfo", "jpInfo", Kind::Picture, {0, 0, 363, 263}, true},
    {"jlDownloadFileName", "jpInfo", Kind::Label, {33, 201, 295, 29}, false},
    {"jlInfo", "jpInfo", Kind::Label, {32, 77, 299, 103}, false},
    {"iInfoHeader", "jpInfo", Kind::Picture, {15, 17, 333, 41}, false},
    {"jiInfoClose", "jpInfo", Kind::ImageButton, {53, 188, 259, 45}, false},
    {"sLoad", "jpInfo", Kind::Shape, {36, 164, 290, 26}, true},
    {"jiDownloadYes", "jpInfo", Kind::ImageButton, {61, 188, 114, 45}, false},
    {"jiDownloadNo", "jpInfo", Kind::ImageButton, {189, 188, 114, 45}, false},
    {"jiBadLoginYes", "jpInfo", Kind::ImageButton, {61, 188, 114, 45}, false},
    {"jiBadLoginNo", "jpInfo", Kind::ImageButton, {189, 188, 114, 45}, false},
    {"jbaWaitDownload", "jpInfo", Kind::Animation, {140, 220, 83, 28}, true},
    {"jlDownloadProgress", "jpInfo", Kind::Label, {10, 241, 343, 15}, false},
    {"jgpbLoad", "jpInfo", Kind::Progress, {37, 165, 288, 24}, true},
    {"iStartOptions", "jpStartOptions", Kind::Picture, {0, 0, 363, 359}, true},
    {"jiApply", "jpStartOptions", Kind::ImageButton, {53, 276, 259, 45}, true},
    {"jlMemoryDesc", "jpStartOptions", Kind::Label, {43, 67, 278, 34}, true},
    {"JvLabel2", "jpStartOptions", Kind::Label, {43, 112, 281, 44}, true},
    {"JvLabel3", "jpStartOptions", Kind::Label, {43, 161, 281, 44}, true},
    {"lMemoryPlaceHolder", "jpStartOptions", Kind::ClickArea, {52, 213, 261, 43}, true},
    {"cbMemory", "jpStartOptions", Kind::List, {56, 228, 213, 28}, true},
    {"pMemoryPlaceHolder", "jpStartOptions", Kind::PlainPanel, {58, 216, 211, 40}, true},
};

bool IsKind(QWidget* widget, Kind kind) {
  switch (kind) {
    case Kind::Picture: return qobject_cast<Picture*>(widget);
    case Kind::ImageButton: return qobject_cast<ImageButton*>(widget);
    case Kind::Label: return qobject_cast<ShadowLabel*>(widget);
    case Kind::ClickArea: return qobject_cast<ClickArea*>(widget);
    case Kind::Panel: return widget->metaObject() == &QWidget::staticMetaObject;
    case Kind::Edit: return qobject_cast<QLineEdit*>(widget);
    case Kind::List: return qobject_cast<OwnerDrawnList*>(widget);
    case Kind::PlainPanel: return qobject_cast<PlainPanel*>(widget);
    case Kind::Animation: return qobject_cast<FrameAnimation*>(widget);
    case Kind::Progress: return qobject_cast<ProgressBar*>(widget);
    case Kind::Shape: return qobject_cast<FrameShape*>(widget);
  }
  return false;
}

bool IsWindowed(Kind kind) {
  return kind == Kind::Panel || kind == Kind::Edit || kind == Kind::List || kind == Kind::PlainPanel ||
         kind == Kind::Progress;
}

// The controls whose mouse-down moves the window: the background area and
// every background picture, label, shape and progress bar (twenty-one of
// them, with the five header holders).
const std::set<QString> kDragging = {
    "lDragFormPlace", "iLogin", "jlPasswordSave", "iMenu", "rlBalance", "jlArchitectWarning", "iInfo",
    "jlDownloadFileName", "jlInfo", "iInfoHeader", "sLoad", "jgpbLoad", "jlDownloadProgress", "iStartOptions",
    "jlMemoryDesc",
    "JvLabel2", "JvLabel3", "iBadLoginHeader", "iBanHeader", "iInitErrorHeader", "iLoadHeader",
    "iDisconnectHeader"};

class ControlsTest : public WindowTest {};

TEST_F(ControlsTest, EveryControlHasItsKindPlaceAndVisibility) {
  MakeWindow();
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    QWidget* control = Widget(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsKind(control, row.kind));
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    EXPECT_EQ(control->geometry(), row.place);
    EXPECT_EQ(!control->isHidden(), row.shownAtStart);
  }
  // Every child widget of the window is one of the table's.
  std::set<QString> named;
  for (const ControlRow& row : kControls) named.insert(QString::fromLatin1(row.name));
  for (QWidget* child : widget().findChildren<QWidget*>()) {
    QWidget* owner = child;
    while (owner->parentWidget() && !named.count(owner->objectName())) owner = owner->parentWidget();
    EXPECT_TRUE(named.count(owner->objectName())) << child->metaObject()->className();
  }
}

TEST_F(ControlsTest, TheWindowIsBorderlessUnscaledAndCaptioned) {
  MakeWindow();
  Show(false);
  EXPECT_EQ(widget().size(), QSize(854, 480));
  EXPECT_EQ(widget().minimumSize(), widget().maximumSize());
  EXPECT_TRUE(widget().windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(QString::fromStdString(window().Caption()), QStringLiteral("Лаунчер игрового проекта brindlevale.ru"));
  EXPECT_EQ(widget().windowTitle(), QStringLiteral("brindlevale.ru"));
  EXPECT_EQ(widget().geometry().center(), widget().screen()->geometry().center());
}

TEST_F(ControlsTest, TimersAndFileDialogsAreThere) {
  MakeWindow();
  struct TimerRow {
    const char* name;
    int interval;
  };
  for (const TimerRow& row : {TimerRow{"tAnimation", 100}, {"tBalance", 3000}, {"tIcons", 100}, {"ttPC", 5000}}) {
    auto* timer = Find<QTimer>(row.name);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), row.interval) << row.name;
    EXPECT_FALSE(timer->isActive()) << row.name << " before the first showing";
  }
  Show(true);
  EXPECT_TRUE(Find<QTimer>("tAnimation")->isActive());
  EXPECT_FALSE(Find<QTimer>("tBalance")->isActive());
  auto* skins = Find<launcher::FileDialog>("odSkins");
  auto* cloaks = Find<launcher::FileDialog>("odCloaks");
  ASSERT_TRUE(skins && cloaks);
  EXPECT_EQ(skins->Title(), QStringLiteral("Выберите файл с изображением скина"));
  EXPECT_EQ(skins->Filter(), QStringLiteral("Файлы скинов 64х32 (*.png)|*.png"));
  EXPECT_EQ(skins->NameFilters(), QStringList{QStringLiteral("Файлы скинов 64х32 (*.png)")});
  EXPECT_EQ(cloaks->Title(), QStringLiteral("Выберите файл с изображением плаща"));
  EXPECT_EQ(cloaks->Filter(), QStringLiteral("Файлы плащей 22х17 (*.png)|*.png"));
  EXPECT_EQ(cloaks->NameFilters(), QStringList{QStringLiteral("Файлы плащей 22х17 (*.png)")});
}

TEST_F(ControlsTest, WindowedControlsLieAbovePicturesOfTheirParent) {
  MakeWindow();
  for (const ControlRow& windowed : kControls) {
    if (!IsWindowed(windowed.kind)) continue;
    QWidget* upper = Widget(windowed.name);
    const QObjectList& siblings = upper->parentWidget()->children();
    for (const ControlRow& other : kControls) {
      if (IsWindowed(other.kind) || std::string_view(other.parent) != windowed.parent) continue;
      EXPECT_GT(siblings.indexOf(upper), siblings.indexOf(Widget(other.name)))
          << windowed.name << " over " << other.name;
    }
  }
  // The waiting indicator plays beneath a shown panel.
  window().ShowLoginPanel();
  EXPECT_NE(widget().childAt(400, 270), Widget("jbaWait"));
  EXPECT_EQ(widget().childAt(400, 270)->parentWidget(), Widget("jpLogin"));
}

TEST_F(ControlsTest, OnlyTheBackgroundMovesTheWindow) {
  MakeWindow();
  Show(false);
  window().ShowLoginPanel();
  std::set<QString> dragging;
  for (QWidget* child : widget().findChildren<QWidget*>()) {
    const int before = widget().MovesStarted();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), child->mapToGlobal(QPointF(1, 1)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(child, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), child->mapToGlobal(QPointF(1, 1)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(child, &release);
    if (widget().MovesStarted() > before) dragging.insert(child->objectName());
  }
  EXPECT_EQ(dragging, kDragging);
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
  EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), 0x2022);

  TypeText(user, QStringLiteral("Абвгдежзийклм"));
  EXPECT_EQ(user->text(), QStringLiteral("Абвгдежзийкл"));
  TypeText(password, QString(51, QLatin1Char('p')));
  EXPECT_EQ(password->text(), QString(50, QLatin1Char('p')));

  const std::size_t requests = server.RequestCount();
  QTest::keyClick(user, Qt::Key_Return);
  QTest::keyClick(password, Qt::Key_Enter);
  RunFor(200ms);
  EXPECT_TRUE(Shown("jpLogin"));
  EXPECT_EQ(server.RequestCount(), requests);
}

TEST_F(ControlsTest, LabelsUseTheSkinFontsAndColours) {
  MakeWindow();
  struct LabelDesign {
    const char* name;
    QColor colour;
  };
  for (const LabelDesign& row : {LabelDesign{"jlPasswordSave", {75, 75, 75}}, {"rlBalance", {75, 75, 75}},
                                {"jlArchitectWarning", {191, 0, 0}}, {"jlInfo", {61, 60, 56}},
                                {"jlDownloadFileName", {61, 60, 56}}, {"jlMemoryDesc", {61, 60, 56}},
                                {"JvLabel2", {61, 60, 56}}, {"JvLabel3", {61, 60, 56}}}) {
    auto* label = Find<ShadowLabel>(row.name);
    EXPECT_EQ(label->Colour(), row.colour) << row.name;
    EXPECT_TRUE(label->font().bold()) << row.name;
    EXPECT_EQ(label->font().pixelSize(), 15) << row.name;
  }
  EXPECT_EQ(Find<ShadowLabel>("jlPasswordSave")->Text(), std::string("Запомнить пароль"));
  EXPECT_EQ(Find<ShadowLabel>("rlBalance")->Text(), std::string("Рубины:"));
  EXPECT_EQ(Find<ShadowLabel>("jlDownloadFileName")->Text(), std::string("Проверка обновлений..."));
  EXPECT_EQ(Find<PlainPanel>("pServerGroupPlaceHolder")->Caption(), std::string(" Игровой клиент"));
  EXPECT_EQ(Find<PlainPanel>("pMemoryPlaceHolder")->Caption(), std::string(" Память игрового клиента"));
  auto* clients = Find<OwnerDrawnList>("cbServerGroup");
  ASSERT_EQ(clients->count(), 3);
  EXPECT_EQ(clients->itemText(2), QStringLiteral("Doreda [1.7.10]"));
  EXPECT_EQ(Find<OwnerDrawnList>("cbMemory")->count(), 0);
  EXPECT_EQ(clients->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(ControlsTest, ControlsShareTheCursorOfTheirRole) {
  MakeWindow();
  auto cursorKey = [&](const char* name) {
    const QCursor cursor = Widget(name)->cursor();
    return cursor.shape() == Qt::BitmapCursor ? cursor.pixmap().cacheKey() : -static_cast<qint64>(cursor.shape());
  };
  const qint64 drag = cursorKey("iCanvas");
  const qint64 text = cursorKey("jeUser");
  const qint64 link = cursorKey("jiConnect");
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
  for (const ControlRow& row : kControls) {
    if (row.kind != Kind::Picture && row.kind != Kind::ImageButton) continue;
    if (std::string_view(row.name) == "iInfoHeader") continue;  // filled by the screen switch
    SCOPED_TRACE(row.name);
    if (row.kind == Kind::Picture) {
      EXPECT_EQ(Find<Picture>(row.name)->Image().size(), row.place.size());
      continue;
    }
    const QString name = QString::fromLatin1(row.name);
    EXPECT_EQ(SkinPicture(name).size(), row.place.size());
    EXPECT_EQ(SkinPicture(name + QStringLiteral("_hover")).size(), row.place.size());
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
  for (const CursorDesign& row : {CursorDesign{SkinCursor::Drag, {15, 15}}, {SkinCursor::Text, {16, 16}},
                                 {SkinCursor::Link, {12, 2}}}) {
    const QCursor cursor = LoadSkinCursor(row.number);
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
