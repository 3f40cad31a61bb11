// The window's controls: names, kinds, places, sizes, visibility at start,
// stacking, fonts, colours, cursors and which of them move the window.
#include <QLineEdit>
#include <QTimer>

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
#include "launcher/skin_style.h"
#include "launcher/window.h"
#include "launcher/window_drag.h"

namespace brv::launcher {
namespace {

// Cursor numbers are kept as plain ints beside their controls. FormCreate subtracts the drag
// number to index its three loaded cursors, so 336, 337 and 338 become 0, 1 and 2; another number
// would read outside that array.
constexpr int kDragCursor = static_cast<int>(SkinCursor::Drag);
constexpr int kTextCursor = static_cast<int>(SkinCursor::Text);
constexpr int kLinkCursor = static_cast<int>(SkinCursor::Link);

const QString kPasswordSaveText = QStringLiteral("Запомнить пароль");
const QString kBalanceText = QStringLiteral("Рубины:");
const QString kArchitectWarningText = QStringLiteral("Рекомендуется 64-разрядная ОС Windows!");
const QString kCheckingUpdatesText = QStringLiteral("Проверка обновлений...");
const QString kMemoryDescText = QStringLiteral("Объем памяти, выделяемой ОС для работы игрового клиента.");
const QString kMemory32Text = QStringLiteral("Рекомендованное значение для 32х разрядных систем: 768 мегабайт.");
const QString kMemory64Text = QStringLiteral("Рекомендованное значение для 64х разрядных систем: 2 гигабайта.");
const QString kServerGroupFace = QStringLiteral(" Игровой клиент");
const QString kMemoryFace = QStringLiteral(" Память игрового клиента");

// The edits: Arial 19 pixels, grey on white, no border. The password mark is
// the bullet U+2022.
const QString kEditStyle = QStringLiteral(
    "QLineEdit { border: none; background: white; color: rgb(75, 75, 75);"
    " selection-background-color: rgb(84, 147, 188); selection-color: white;"
    " lineedit-password-character: 8226; padding: 0px 1px; }");

}  // namespace

// Only notes the number; the cursor itself is set when FormCreate walks the list. A control added
// after that keeps its default cursor, and with two entries for one control the later one wins.
void TfrmBrindlevaleLauncher::SetSkinCursor(QWidget* control, int number) {
  cursorNumbers_.emplace_back(control, number);
}

// The name serves as object name and as the picture's resource name, so renaming a control also
// means renaming its artwork. With drags set, the picture is attached to the window mover.
Picture* TfrmBrindlevaleLauncher::AddPicture(QWidget* parent, const char* name, QRect place, bool drags,
                                            bool centred) {
  auto* picture = new Picture(parent, centred);
  picture->setObjectName(QString::fromLatin1(name));
  picture->setGeometry(place);
  // Reads the object name back, so it must come after setObjectName.
  picture->SetImage(SkinPicture(picture->objectName()));
  SetSkinCursor(picture, kDragCursor);
  if (drags) drag_->Attach(picture);
  return picture;
}

// Loads up to three pictures by suffix: jiOptionsIcon, for one, takes "jiOptionsIcon",
// "jiOptionsIcon_hover" and "jiOptionsIcon_pressed". Without pressedPicture the third is a null
// image.
ImageButton* TfrmBrindlevaleLauncher::AddImageButton(QWidget* parent, const char* name, QRect place,
                                                    bool pressedPicture) {
  auto* button = new ImageButton(parent);
  const QString objectName = QString::fromLatin1(name);
  button->setObjectName(objectName);
  button->setGeometry(place);
  button->SetImages(SkinPicture(objectName), SkinPicture(objectName + QStringLiteral("_hover")),
                    pressedPicture ? SkinPicture(objectName + QStringLiteral("_pressed")) : QImage());
  SetSkinCursor(button, kLinkCursor);
  return button;
}

ShadowLabel* TfrmBrindlevaleLauncher::AddLabel(QWidget* parent, const char* name, QRect place, const QString& text,
                                              QColor colour, bool wordWrap, bool drags, Qt::Alignment alignment) {
  auto* label = new ShadowLabel(parent, text, colour, wordWrap, alignment);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  // SetText measures an unwrapped label with this font, so a width computed before the font is set
  // would not fit the text. Until the first change of text the label keeps the width given in
  // place.
  label->setFont(CaptionFont());
  SetSkinCursor(label, kDragCursor);
  if (drags) drag_->Attach(label);
  return label;
}

// Carries no picture of its own. The cursor entry must stay the last one added here, as
// BuildWindow changes it through cursorNumbers_.back().
ClickArea* TfrmBrindlevaleLauncher::AddClickArea(QWidget* parent, const char* name, QRect place) {
  auto* area = new ClickArea(parent);
  area->setObjectName(QString::fromLatin1(name));
  area->setGeometry(place);
  SetSkinCursor(area, kLinkCursor);
  return area;
}

// The panel starts hidden, which keeps its children off the screen too. Showing it brings up the
// children that were not hidden themselves, so the builders hide those that must wait.
QWidget* TfrmBrindlevaleLauncher::AddPanel(const char* name, QRect place) {
  auto* panel = new QWidget(this);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(place);
  panel->hide();
  SetSkinCursor(panel, kDragCursor);
  return panel;
}

QLineEdit* TfrmBrindlevaleLauncher::AddEdit(QWidget* parent, const char* name, QRect place, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(place);
  edit->setFrame(false);
  edit->setFont(EditFont());
  edit->setStyleSheet(kEditStyle);
  // The limit also cuts texts set by the program: a longer saved name or password would be
  // shortened on filling.
  edit->setMaxLength(maxLength);
  // Removes the right-click menu; the keyboard shortcuts for copy and paste are not touched by
  // this.
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  SetSkinCursor(edit, kTextCursor);
  return edit;
}

// Directly on the window, in creation order. The windowed controls (the four
// panels) are created last, so they lie above every picture of the window.
void TfrmBrindlevaleLauncher::BuildWindow() {
  // Siblings created later lie above earlier ones. The canvas must therefore come first and the
  // equally large drag area second, where it catches the presses meant for the background; that is
  // why the canvas itself is not attached. The buttons after it stay clickable.
  iCanvas = AddPicture(this, "iCanvas", {0, 0, 854, 480}, false);
  lDragFormPlace = AddClickArea(this, "lDragFormPlace", {0, 0, 854, 480});
  // AddClickArea has just entered the link cursor for this area. The entry is rewritten in place,
  // so this must follow directly, before another control adds its own.
  cursorNumbers_.back().second = kDragCursor;
  drag_->Attach(lDragFormPlace);
  // Neighbours touch without a gap: 751 + 47 is 798 for the two top buttons, and 12 + 104 is 116
  // and 632 + 104 is 736 for the bottom pairs. Changing one width means moving its neighbour.
  jiCloseTop = AddImageButton(this, "jiCloseTop", {798, 11, 47, 46});
  jiMinimize = AddImageButton(this, "jiMinimize", {751, 11, 47, 46});
  jiSiteIcon = AddImageButton(this, "jiSiteIcon", {12, 347, 104, 117});
  jiVKIcon = AddImageButton(this, "jiVKIcon", {116, 347, 104, 117});
  jiOptionsIcon = AddImageButton(this, "jiOptionsIcon", {736, 347, 104, 117}, true);
  jiScreenshotsIcon = AddImageButton(this, "jiScreenshotsIcon", {632, 347, 104, 117});
  for (ImageButton* icon : {jiSiteIcon, jiVKIcon, jiOptionsIcon, jiScreenshotsIcon}) icon->hide();

  // The header pictures that the screen switch copies into iInfoHeader.
  Picture** headers[] = {&iBadLoginHeader, &iBanHeader, &iInitErrorHeader, &iLoadHeader, &iDisconnectHeader};
  // Matched to the pointers above by position, so both arrays must keep the same order, and the
  // loop's 5 must follow their length.
  const char* headerNames[] = {"iBadLoginHeader", "iBanHeader", "iInitErrorHeader", "iLoadHeader",
                               "iDisconnectHeader"};
  for (int i = 0; i < 5; ++i) {
    *headers[i] = AddPicture(this, headerNames[i], {0, 0, 333, 41}, true);
    (*headers[i])->hide();
  }

  // It fills 385 to 468 across and 261 to 289 down, inside the area of each of the four panels.
  // Being created before them, it is covered as soon as one is shown.
  jbaWait = new FrameAnimation(this, SkinFrames(QStringLiteral("jilWait")));
  jbaWait->setObjectName(QStringLiteral("jbaWait"));
  jbaWait->setGeometry(385, 261, 83, 28);
  SetSkinCursor(jbaWait, kDragCursor);

  // The panels overlap, so of two visible ones the later created hides the earlier: jpStartOptions
  // covers jpMenu completely and can be opened over it.
  jpLogin = AddPanel("jpLogin", {247, 84, 363, 359});
  jpMenu = AddPanel("jpMenu", {247, 84, 363, 359});
  jpInfo = AddPanel("jpInfo", {247, 127, 363, 263});
  jpStartOptions = AddPanel("jpStartOptions", {247, 84, 363, 359});

  // The panels must exist by now, as the builders use them as parents.
  BuildLoginPanel();
  BuildMenuPanel();
  BuildInfoPanel();
  BuildOptionsPanel();

  // The sizes in these texts are a hint to the user; the patterns themselves name just the .png
  // extension, so a file of another size can still be picked.
  odSkins = new FileDialog(this, QStringLiteral("Выберите файл с изображением скина"),
                           QStringLiteral("Файлы скинов 64х32 (*.png)|*.png"));
  odSkins->setObjectName(QStringLiteral("odSkins"));
  odCloaks = new FileDialog(this, QStringLiteral("Выберите файл с изображением плаща"),
                            QStringLiteral("Файлы плащей 22х17 (*.png)|*.png"));
  odCloaks->setObjectName(QStringLiteral("odCloaks"));
  for (FileDialog* dialog : {odSkins, odCloaks}) dialog->SetNative(setup_.nativeFileDialogs);
}

// The background picture is created first so that it lies under the rest of the panel; the other
// panel builders keep the same order.
void TfrmBrindlevaleLauncher::BuildLoginPanel() {
  iLogin = AddPicture(jpLogin, "iLogin", {0, 0, 363, 359}, true);
  jiConnect = AddImageButton(jpLogin, "jiConnect", {51, 213, 259, 45});
  jiRegister = AddImageButton(jpLogin, "jiRegister", {51, 275, 259, 45});
  jlPasswordSave = AddLabel(jpLogin, "jlPasswordSave", {84, 171, 140, 19}, kPasswordSaveText, kCaptionColour,
                            false, true);
  // Made by hand because the check mark is a bitmap, while AddPicture loads a JPEG picture. It
  // starts visible with the panel, so whoever fills in the settings must hide it when the password
  // is not kept.
  scbPasswordSave = new Picture(jpLogin);
  scbPasswordSave->setObjectName(QStringLiteral("scbPasswordSave"));
  scbPasswordSave->setGeometry(52, 170, 22, 23);
  scbPasswordSave->SetImage(SkinBitmap(QStringLiteral("scbPasswordSave")));
  SetSkinCursor(scbPasswordSave, kDragCursor);
  // Created after the mark and the label and larger than both: it spans 51 to 228 across and 169
  // to 193 down, while the label ends at 224 and the mark at 193. A click on either one therefore
  // reaches this area.
  lSavePasswordPlaceHolder = AddClickArea(jpLogin, "lSavePasswordPlaceHolder", {51, 169, 177, 24});
  jeUser = AddEdit(jpLogin, "jeUser", {101, 48, 200, 29}, 12);
  jePassword = AddEdit(jpLogin, "jePassword", {101, 113, 200, 29}, 50);
  jePassword->setEchoMode(QLineEdit::Password);
}

void TfrmBrindlevaleLauncher::BuildMenuPanel() {
  iMenu = AddPicture(jpMenu, "iMenu", {0, 0, 363, 359}, true);
  rlBalance = AddLabel(jpMenu, "rlBalance", {87, 172, 64, 19}, kBalanceText, kCaptionColour, false, true);
  jiStartJVM = AddImageButton(jpMenu, "jiStartJVM", {53, 213, 259, 45});
  jiSkinUpload = AddImageButton(jpMenu, "jiSkinUpload", {52, 40, 259, 45});
  jiUploadCloak = AddImageButton(jpMenu, "jiUploadCloak", {52, 104, 259, 45});
  lServerGroupPlaceHolder = AddClickArea(jpMenu, "lServerGroupPlaceHolder", {52, 276, 261, 43});
  // Word wrap matters here even for one line: such a label keeps its 346 pixel box when its text
  // changes, so the text stays centred in the panel.
  jlArchitectWarning = AddLabel(jpMenu, "jlArchitectWarning", {9, 326, 346, 20}, kArchitectWarningText,
                                kWarningColour, true, true, Qt::AlignHCenter);
  jlArchitectWarning->hide();

  cbServerGroup = new OwnerDrawnList(jpMenu);
  cbServerGroup->setObjectName(QStringLiteral("cbServerGroup"));
  cbServerGroup->setGeometry(56, 290, 213, 28);
  cbServerGroup->setFont(CaptionFont());
  cbServerGroup->addItems({QStringLiteral("RuDida [1.5.2]"), QStringLiteral("Doduv [1.7.10]"),
                           QStringLiteral("Doreda [1.7.10]")});
  // Adding entries to an empty combo box selects the first one, so the choice is cleared again.
  // Index -1 means that no client has been picked yet.
  cbServerGroup->setCurrentIndex(-1);
  SetSkinCursor(cbServerGroup, kLinkCursor);

  // Created after the list, so it lies on top and shows its own caption instead of the list's
  // entry. It spans 60 to 269 across and 278 to 318 down, leaving just the list's four leftmost
  // pixels uncovered. A new choice must therefore be written to this caption as well.
  pServerGroupPlaceHolder = new PlainPanel(jpMenu, kServerGroupFace);
  pServerGroupPlaceHolder->setObjectName(QStringLiteral("pServerGroupPlaceHolder"));
  pServerGroupPlaceHolder->setGeometry(60, 278, 209, 40);
  pServerGroupPlaceHolder->setFont(CaptionFont());
  SetSkinCursor(pServerGroupPlaceHolder, kLinkCursor);
}

void TfrmBrindlevaleLauncher::BuildInfoPanel() {
  iInfo = AddPicture(jpInfo, "iInfo", {0, 0, 363, 263}, true);
  jlDownloadFileName = AddLabel(jpInfo, "jlDownloadFileName", {33, 201, 295, 29}, kCheckingUpdatesText,
                                kInfoTextColour, true, true);
  jlDownloadFileName->hide();
  jlInfo = AddLabel(jpInfo, "jlInfo", {32, 77, 299, 103}, QString(), kInfoTextColour, true, true);
  jlInfo->hide();
  // Starts without a picture. It has the same 333 by 41 size as the header pictures kept on the
  // window, so one of those fits unscaled, and 15 pixels remain on either side in the 363 pixel
  // panel.
  iInfoHeader = new Picture(jpInfo, true);
  iInfoHeader->setObjectName(QStringLiteral("iInfoHeader"));
  iInfoHeader->setGeometry(15, 17, 333, 41);
  iInfoHeader->hide();
  SetSkinCursor(iInfoHeader, kDragCursor);
  drag_->Attach(iInfoHeader);
  // Shares the row from 188 to 233 with the Yes and No buttons below, so it must not be visible
  // together with them.
  jiInfoClose = AddImageButton(jpInfo, "jiInfoClose", {53, 188, 259, 45});
  jiInfoClose->hide();

  // The frame, the wait animation and the progress bar are not hidden here, so they appear with
  // the panel unless a screen hides them first.
  sLoad = new FrameShape(jpInfo, kProgressFrameColour, 2);
  sLoad->setObjectName(QStringLiteral("sLoad"));
  sLoad->setGeometry(36, 164, 290, 26);
  SetSkinCursor(sLoad, kDragCursor);
  drag_->Attach(sLoad);

  // Both pairs of answers have identical places, and the later pair would cover the earlier one.
  // Show one pair at a time; each has handlers of its own.
  jiDownloadYes = AddImageButton(jpInfo, "jiDownloadYes", {61, 188, 114, 45});
  jiDownloadNo = AddImageButton(jpInfo, "jiDownloadNo", {189, 188, 114, 45});
  jiBadLoginYes = AddImageButton(jpInfo, "jiBadLoginYes", {61, 188, 114, 45});
  jiBadLoginNo = AddImageButton(jpInfo, "jiBadLoginNo", {189, 188, 114, 45});
  for (ImageButton* button : {jiDownloadYes, jiDownloadNo, jiBadLoginYes, jiBadLoginNo}) button->hide();

  jbaWaitDownload = new FrameAnimation(jpInfo, SkinFrames(QStringLiteral("jilWaitDownload")));
  jbaWaitDownload->setObjectName(QStringLiteral("jbaWaitDownload"));
  // Centred in the panel: (363 - 83) / 2 is 140.
  jbaWaitDownload->setGeometry(140, 220, 83, 28);
  SetSkinCursor(jbaWaitDownload, kDragCursor);

  jgpbLoad = new ProgressBar(jpInfo);
  jgpbLoad->setObjectName(QStringLiteral("jgpbLoad"));
  // One pixel inside the frame on each side: 36 + 1 is 37 and 290 - 2 is 288. Move or resize the
  // two together.
  jgpbLoad->setGeometry(37, 165, 288, 24);
  SetSkinCursor(jgpbLoad, kDragCursor);
  drag_->Attach(jgpbLoad);
}

void TfrmBrindlevaleLauncher::BuildOptionsPanel() {
  iStartOptions = AddPicture(jpStartOptions, "iStartOptions", {0, 0, 363, 359}, true);
  jiApply = AddImageButton(jpStartOptions, "jiApply", {53, 276, 259, 45});
  jlMemoryDesc = AddLabel(jpStartOptions, "jlMemoryDesc", {43, 67, 278, 34}, kMemoryDescText, kInfoTextColour,
                          true, true);
  JvLabel2 = AddLabel(jpStartOptions, "JvLabel2", {43, 112, 281, 44}, kMemory32Text, kInfoTextColour, true, true);
  JvLabel3 = AddLabel(jpStartOptions, "JvLabel3", {43, 161, 281, 44}, kMemory64Text, kInfoTextColour, true, true);
  lMemoryPlaceHolder = AddClickArea(jpStartOptions, "lMemoryPlaceHolder", {52, 213, 261, 43});

  // Unlike cbServerGroup, this list gets no entries here and must be filled before it is dropped
  // down.
  cbMemory = new OwnerDrawnList(jpStartOptions);
  cbMemory->setObjectName(QStringLiteral("cbMemory"));
  cbMemory->setGeometry(56, 228, 213, 28);
  cbMemory->setFont(CaptionFont());
  SetSkinCursor(cbMemory, kLinkCursor);

  // Covers the list as in the menu panel, so the chosen amount has to be put into this caption
  // too.
  pMemoryPlaceHolder = new PlainPanel(jpStartOptions, kMemoryFace);
  pMemoryPlaceHolder->setObjectName(QStringLiteral("pMemoryPlaceHolder"));
  pMemoryPlaceHolder->setGeometry(58, 216, 211, 40);
  pMemoryPlaceHolder->setFont(CaptionFont());
  SetSkinCursor(pMemoryPlaceHolder, kLinkCursor);
}

// Creates the timers without starting them. This must run before ConnectHandlers, which needs the
// objects to connect to.
void TfrmBrindlevaleLauncher::BuildTimers() {
  struct TimerRow {
    QTimer** timer;
    const char* name;
    int intervalMs;
  };
  // Each row holds the address of a member pointer, so the loop can store the new timer straight
  // into it. Intervals are in milliseconds.
  const TimerRow rows[] = {{&tAnimation, "tAnimation", 100},
                           {&tBalance, "tBalance", 3000},
                           {&tIcons, "tIcons", 100},
                           {&ttPC, "ttPC", 5000}};
  for (const TimerRow& row : rows) {
    *row.timer = new QTimer(this);
    (*row.timer)->setObjectName(QString::fromLatin1(row.name));
    (*row.timer)->setInterval(row.intervalMs);
    // Never early, and late by no more than the event loop makes it: a coarse
    // timer may fire 5% either side, so the hand-off would come before its
    // five seconds and the watchdog after its three.
    (*row.timer)->setTimerType(Qt::PreciseTimer);
  }
}

// Runs after BuildWindow and BuildTimers, because a connection from a control that does not exist
// yet would fail. The constructor calls FormCreate after this, so changes made there already reach
// the handlers.
void TfrmBrindlevaleLauncher::ConnectHandlers() {
  connect(tAnimation, &QTimer::timeout, this, &TfrmBrindlevaleLauncher::tAnimationTimer);
  connect(tBalance, &QTimer::timeout, this, &TfrmBrindlevaleLauncher::tBalanceTimer);
  connect(tIcons, &QTimer::timeout, this, &TfrmBrindlevaleLauncher::tIconsTimer);
  connect(ttPC, &QTimer::timeout, this, &TfrmBrindlevaleLauncher::ttPCTimer);

  connect(jiConnect, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiConnectClick);
  connect(jiRegister, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiRegisterClick);
  connect(lSavePasswordPlaceHolder, &ClickArea::clicked, this,
          &TfrmBrindlevaleLauncher::lSavePasswordPlaceHolderClick);
  // Every change of either edit saves, also the ones made by the program
  // itself; SettingsLoading keeps the filling from the settings file out.
  connect(jeUser, &QLineEdit::textChanged, this, &TfrmBrindlevaleLauncher::jeUserChange);
  // The password shares the user name's handler, so a change to either one saves both.
  connect(jePassword, &QLineEdit::textChanged, this, &TfrmBrindlevaleLauncher::jeUserChange);
  // QLineEdit has no signal for a mouse click, so eventFilter watches for a left button released
  // inside the field.
  jeUser->installEventFilter(this);
  connect(jiBadLoginYes, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiBadLoginYesClick);
  connect(jiBadLoginNo, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiBadLoginNoClick);
  connect(jiCloseTop, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiCloseTopClick);
  // The info panel's button ends in the same handler as the one in the corner, so a change to
  // closing affects both.
  connect(jiInfoClose, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiCloseTopClick);
  connect(jiMinimize, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiMinimizeClick);

  // The game menu and the options panel.
  connect(pServerGroupPlaceHolder, &PlainPanel::clicked, this, &TfrmBrindlevaleLauncher::pServerGroupPlaceHolderClick);
  // The area reaches beyond the caption panel, to 313 instead of 269 on the right, so a click
  // there also opens the list.
  connect(lServerGroupPlaceHolder, &ClickArea::clicked, this, &TfrmBrindlevaleLauncher::pServerGroupPlaceHolderClick);
  // A choice of the user (also of the same entry), never one of the program.
  connect(cbServerGroup, &QComboBox::activated, this, &TfrmBrindlevaleLauncher::cbServerGroupChange);
  // Reacts to the press, not to the finished click, so letting go outside the icon does not cancel
  // it.
  connect(jiOptionsIcon, &ImageButton::mouseDown, this, &TfrmBrindlevaleLauncher::jiOptionsIconMouseDown);
  connect(pMemoryPlaceHolder, &PlainPanel::clicked, this, &TfrmBrindlevaleLauncher::pMemoryPlaceHolderClick);
  connect(lMemoryPlaceHolder, &ClickArea::clicked, this, &TfrmBrindlevaleLauncher::pMemoryPlaceHolderClick);
  // As with the client list, setting the index from the program does not run the handler, so the
  // code that does so must update the caption itself.
  connect(cbMemory, &QComboBox::activated, this, &TfrmBrindlevaleLauncher::cbMemoryChange);
  connect(jiApply, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiApplyClick);
  connect(jiStartJVM, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiStartJVMClick);
  connect(jiSkinUpload, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiSkinUploadClick);
  connect(jiUploadCloak, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiUploadCloakClick);

  // The bottom icons and the answers to the outdated-launcher question.
  connect(jiSiteIcon, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiSiteIconClick);
  connect(jiVKIcon, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiVKIconClick);
  connect(jiScreenshotsIcon, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiScreenshotsIconClick);
  connect(jiDownloadYes, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiDownloadYesClick);
  connect(jiDownloadNo, &ImageButton::clicked, this, &TfrmBrindlevaleLauncher::jiDownloadNoClick);
}

}  // namespace brv::launcher
