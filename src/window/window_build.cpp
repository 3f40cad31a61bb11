// The window's control table: names, kinds, places, sizes, visibility at
// start, stacking (creation order), texts, fonts, colours, cursors, which
// controls move the window, and the handlers each control's events run.
#include "clients/game_clients.h"
#include "window/control_places.h"
#include "window/list_entry.h"
#include "window/skin_colours.h"
#include "window/window.h"

namespace brv::window {
namespace {

// The texts are narrow string literals, so the bytes that reach the toolkit depend on the encoding
// this file is saved and compiled in. ShowMessage and ShowBalanceAndMenu name their text as UTF-8,
// and the captions here have to match that.
constexpr const char* kPasswordSaveText = "Запомнить пароль";
constexpr const char* kBalanceText = "Рубины:";
constexpr const char* kArchitectWarningText = "Рекомендуется 64-разрядная ОС Windows!";
// Only the first text of jlDownloadFileName, which is created hidden with it.
constexpr const char* kCheckingUpdatesText = "Проверка обновлений...";
constexpr const char* kMemoryDescText = "Объем памяти, выделяемой ОС для работы игрового клиента.";
constexpr const char* kMemory32Text = "Рекомендованное значение для 32х разрядных систем: 768 мегабайт.";
constexpr const char* kMemory64Text = "Рекомендованное значение для 64х разрядных систем: 2 гигабайта.";
// The leading space is part of the caption and reaches the panel unchanged, so trimming it alters
// what is drawn. The same goes for kMemoryFace.
constexpr const char* kServerGroupFace = " Игровой клиент";
constexpr const char* kMemoryFace = " Память игрового клиента";
// In UTF-8 this one character takes three bytes (E2 80 A2), which is why the mask is passed as a
// string and not as a char.
constexpr const char* kPasswordMask = "\u2022";  // the bullet
// Shared by cbServerGroup and cbMemory through AddList, so a change here resizes the rows of both:
// five entries take 5 x 22 = 110.
constexpr int kListEntryHeight = 22;
constexpr int kAnimationFrameMs = 333;  // three frames a second

}  // namespace

// Fills the part that the controls' designs have in common. The Add helpers and the hand-built
// designs below start from its result and then set the fields of their own kind, so a property
// meant for all controls belongs here.
ControlDesign TfrmBrindlevaleLauncher::Design(const char* name, Rect place, bool shown, SkinCursor cursor, bool drags) {
  ControlDesign design;
  design.name = name;
  design.place = place;
  design.shown = shown;
  design.cursor = cursor;
  // The handler captures this, as do the others in the table, so the window object must stay at
  // its address for as long as a control can still raise events. Without drags the slot stays
  // empty and the control does not move the window.
  if (drags) design.onMouseDown = [this] { DragFormMouseDown(); };
  return design;
}

Picture& TfrmBrindlevaleLauncher::AddPicture(Panel* parent, const char* name, Rect place, bool shown, bool drags) {
  // The braces fill the shared part from Design and leave the remaining picture fields at their
  // defaults. Pictures that need another field set, such as bitmap or centred, are built by hand
  // further down.
  PictureDesign design{Design(name, place, shown, SkinCursor::Drag, drags)};
  // The control's name doubles as the key of its picture, so renaming a control also changes which
  // art is asked for. AddImageButton follows the same rule.
  design.art = name;
  return toolkit_.AddPicture(parent, design);
}

ImageButton& TfrmBrindlevaleLauncher::AddImageButton(Panel* parent, const char* name, Rect place,
                                                    std::function<void()> onClick, bool shown) {
  ImageButtonDesign design{Design(name, place, shown, SkinCursor::Link)};
  design.art = name;
  design.onClick = std::move(onClick);
  return toolkit_.AddImageButton(parent, design);
}

// Every text label moves the window.
ShadowLabel& TfrmBrindlevaleLauncher::AddLabel(Panel* parent, const char* name, Rect place, const std::string& text,
                                              Colour colour, bool wordWrap, bool shown) {
  // Alignment and font keep their defaults here. The two labels that need something else,
  // jlArchitectWarning and jlDownloadProgress, therefore fill a LabelDesign themselves.
  LabelDesign design{Design(name, place, shown, SkinCursor::Drag, true)};
  design.text = text;
  design.colour = colour;
  design.wordWrap = wordWrap;
  return toolkit_.AddLabel(parent, design);
}

ClickArea& TfrmBrindlevaleLauncher::AddClickArea(Panel* parent, const char* name, Rect place,
                                                std::function<void()> onClick) {
  ClickAreaDesign design{Design(name, place, true, SkinCursor::Link)};
  design.onClick = std::move(onClick);
  return toolkit_.AddClickArea(parent, design);
}

Edit& TfrmBrindlevaleLauncher::AddEdit(Panel* parent, const char* name, Rect place, int maxLength,
                                      const std::string& mask, std::function<void()> onClick) {
  EditDesign design{Design(name, place, true, SkinCursor::Text)};
  design.maxLength = maxLength;
  design.mask = mask;
  design.textColour = kCaptionColour;
  design.background = kWhite;
  design.selection = kSelectedEntryColour;
  // Every change of either edit saves, also the ones the window makes itself;
  // SettingsLoading keeps the filling from the settings file out.
  design.onChange = [this] { jeUserChange(); };
  // May be empty: jePassword passes nullptr, which becomes an empty std::function. Calling an
  // empty one throws std::bad_function_call, so it has to be tested before it is run.
  design.onClick = std::move(onClick);
  return toolkit_.AddEdit(parent, design);
}

OwnerDrawnList& TfrmBrindlevaleLauncher::AddList(Panel* parent, const char* name, Rect place,
                                                std::vector<std::string> entries, std::function<void(int)> onChange) {
  ListDesign design{Design(name, place, true, SkinCursor::Link)};
  design.entryHeight = kListEntryHeight;
  design.entries = std::move(entries);
  // One drawing function serves both lists, so a change to DrawListEntry shows in the client list
  // and in the memory list alike.
  design.drawEntry = DrawListEntry;
  design.onChange = std::move(onChange);
  return toolkit_.AddList(parent, design);
}

PlainPanel& TfrmBrindlevaleLauncher::AddPlainPanel(Panel* parent, const char* name, Rect place,
                                                  const std::string& caption, std::function<void()> onClick) {
  PlainPanelDesign design{Design(name, place, true, SkinCursor::Link)};
  design.caption = caption;
  design.background = kWhite;
  design.textColour = kCaptionColour;
  design.onClick = std::move(onClick);
  return toolkit_.AddPlainPanel(parent, design);
}

// Directly on the window, in creation order. The windowed controls (the four
// panels) are made last, so they lie above every picture of the window.
void TfrmBrindlevaleLauncher::BuildWindow() {
  // The canvas itself does not drag. The click area made next has the same rectangle, lies above
  // it and takes the mouse instead. The buttons must follow that area: made earlier, they would
  // lie beneath it and their clicks would turn into window drags.
  iCanvas = &AddPicture(nullptr, "iCanvas", places::iCanvas, true, false);
  lDragFormPlace = &toolkit_.AddClickArea(nullptr, {Design("lDragFormPlace", places::iCanvas, true,
                                                         SkinCursor::Drag, true)});
  jiCloseTop = &AddImageButton(nullptr, "jiCloseTop", places::jiCloseTop, [this] { jiCloseTopClick(); });
  jiMinimize = &AddImageButton(nullptr, "jiMinimize", places::jiMinimize, [this] { jiMinimizeClick(); });
  jiSiteIcon = &AddImageButton(nullptr, "jiSiteIcon", places::jiSiteIcon, [this] { jiSiteIconClick(); }, false);
  jiVKIcon = &AddImageButton(nullptr, "jiVKIcon", places::jiVKIcon, [this] { jiVKIconClick(); }, false);
  // Built by hand because AddImageButton sets only a click handler, while this button acts as soon
  // as the mouse goes down and has a picture for its pressed state.
  ImageButtonDesign options{Design("jiOptionsIcon", places::jiOptionsIcon, false, SkinCursor::Link)};
  options.art = options.name;
  options.pressedPicture = true;
  // This is the slot that Design uses for dragging, so a control can either move the window or
  // have its own mouse-down action. Asking Design for drags here would be undone by this
  // assignment.
  options.onMouseDown = [this] { jiOptionsIconMouseDown(); };
  jiOptionsIcon = &toolkit_.AddImageButton(nullptr, options);
  jiScreenshotsIcon =
      &AddImageButton(nullptr, "jiScreenshotsIcon", places::jiScreenshotsIcon, [this] { jiScreenshotsIconClick(); }, false);

  // The header pictures that the screen switch copies into iInfoHeader.
  iBadLoginHeader = &AddPicture(nullptr, "iBadLoginHeader", places::kHeaderPicture, false);
  iBanHeader = &AddPicture(nullptr, "iBanHeader", places::kHeaderPicture, false);
  iInitErrorHeader = &AddPicture(nullptr, "iInitErrorHeader", places::kHeaderPicture, false);
  iLoadHeader = &AddPicture(nullptr, "iLoadHeader", places::kHeaderPicture, false);
  iDisconnectHeader = &AddPicture(nullptr, "iDisconnectHeader", places::kHeaderPicture, false);

  AnimationDesign wait{Design("jbaWait", places::jbaWait, true, SkinCursor::Drag)};
  // An animation names its set of frames separately, unlike pictures and buttons, whose art is
  // their own name. Renaming the control leaves the frames as they are.
  wait.frames = "jilWait";
  wait.frameIntervalMs = kAnimationFrameMs;
  jbaWait = &toolkit_.AddAnimation(nullptr, wait);

  // The login, menu and options panels share one rectangle, so they are meant to be seen one at a
  // time; jpInfo has its own. All four start hidden, which also hides the children marked as
  // shown. ShowBalanceAndMenu moves jpMenu to kPanelHome before showing it, so the menu does not
  // depend on still being at this place.
  const Rect atHome = places::kTallPanel;
  jpLogin = &toolkit_.AddPanel(Design("jpLogin", atHome, false, SkinCursor::Drag));
  jpMenu = &toolkit_.AddPanel(Design("jpMenu", atHome, false, SkinCursor::Drag));
  jpInfo = &toolkit_.AddPanel(Design("jpInfo", places::jpInfo, false, SkinCursor::Drag));
  jpStartOptions = &toolkit_.AddPanel(Design("jpStartOptions", atHome, false, SkinCursor::Drag));

  // These four pass their panel as the parent, so they must run after the AddPanel calls above. A
  // null parent means the window itself, and children built too early would not land on their
  // panel.
  BuildLoginPanel();
  BuildMenuPanel();
  BuildInfoPanel();
  BuildOptionsPanel();

  // The part after the bar in each filter is the pattern, and it selects by extension alone. The
  // dimensions before it are text for the user, so a chosen file may have another size.
  odSkins = &toolkit_.AddFileDialog(
      {"odSkins", "Выберите файл с изображением скина", "Файлы скинов 64х32 (*.png)|*.png"});
  odCloaks = &toolkit_.AddFileDialog(
      {"odCloaks", "Выберите файл с изображением плаща", "Файлы плащей 22х17 (*.png)|*.png"});
}

void TfrmBrindlevaleLauncher::BuildLoginPanel() {
  // The backdrop fills the panel and is made first, so everything added later lies above it. The
  // other three panels begin the same way.
  iLogin = &AddPicture(jpLogin, "iLogin", places::WholeOf(places::kTallPanel));
  jiConnect = &AddImageButton(jpLogin, "jiConnect", places::jiConnect, [this] { jiConnectClick(); });
  jiRegister = &AddImageButton(jpLogin, "jiRegister", places::jiRegister, [this] { jiRegisterClick(); });
  jlPasswordSave =
      &AddLabel(jpLogin, "jlPasswordSave", places::jlPasswordSave, kPasswordSaveText, kCaptionColour, false);
  // Built by hand because AddPicture has no way to set the bitmap flag; the art still comes from
  // the control's name.
  PictureDesign mark{Design("scbPasswordSave", places::scbPasswordSave, true, SkinCursor::Drag)};
  mark.art = mark.name;
  mark.bitmap = true;
  scbPasswordSave = &toolkit_.AddPicture(jpLogin, mark);
  // Made after the label and the mark, so where it overlaps them it lies on top and takes the
  // click. Beneath the label, that click would start a window drag instead.
  lSavePasswordPlaceHolder = &AddClickArea(jpLogin, "lSavePasswordPlaceHolder", places::lSavePasswordPlaceHolder,
                                           [this] { lSavePasswordPlaceHolderClick(); });
  // A click into this edit runs the same handler as a change of its text. The password edit has no
  // click handler, but its changes go to jeUserChange too, through AddEdit.
  jeUser = &AddEdit(jpLogin, "jeUser", places::jeUser, 12, "", [this] { jeUserChange(); });
  jePassword = &AddEdit(jpLogin, "jePassword", places::jePassword, 50, kPasswordMask, nullptr);
}

void TfrmBrindlevaleLauncher::BuildMenuPanel() {
  iMenu = &AddPicture(jpMenu, "iMenu", places::WholeOf(places::kTallPanel));
  // The caption is only a starting text. ShowBalanceAndMenu hands its string to SetText without
  // adding a prefix, so that string must bring along whatever wording should stand before the
  // number.
  rlBalance = &AddLabel(jpMenu, "rlBalance", places::rlBalance, kBalanceText, kCaptionColour, false);
  jiStartJVM = &AddImageButton(jpMenu, "jiStartJVM", places::jiStartJVM, [this] { jiStartJVMClick(); });
  jiSkinUpload = &AddImageButton(jpMenu, "jiSkinUpload", places::jiSkinUpload, [this] { jiSkinUploadClick(); });
  jiUploadCloak = &AddImageButton(jpMenu, "jiUploadCloak", places::jiUploadCloak, [this] { jiUploadCloakClick(); });
  // This area and the plain panel pServerGroupPlaceHolder run the same handler, so a click on
  // either has the same effect. lMemoryPlaceHolder and pMemoryPlaceHolder are paired in the same
  // way.
  lServerGroupPlaceHolder = &AddClickArea(jpMenu, "lServerGroupPlaceHolder", places::lServerGroupPlaceHolder,
                                          [this] { pServerGroupPlaceHolderClick(); });
  LabelDesign warning{Design("jlArchitectWarning", places::jlArchitectWarning, false, SkinCursor::Drag, true)};
  warning.text = kArchitectWarningText;
  warning.colour = kWarningColour;
  warning.wordWrap = true;
  warning.alignment = TextAlignment::Centre;
  jlArchitectWarning = &toolkit_.AddLabel(jpMenu, warning);
  // A choice of the user (also of the same entry), never one of the window.
  cbServerGroup = &AddList(jpMenu, "cbServerGroup", places::cbServerGroup, clients::ListEntries(),
                           [this](int index) { cbServerGroupChange(index); });
  // Made after the list, so it covers the list where the two overlap.
  pServerGroupPlaceHolder = &AddPlainPanel(jpMenu, "pServerGroupPlaceHolder", places::pServerGroupPlaceHolder, kServerGroupFace,
                                           [this] { pServerGroupPlaceHolderClick(); });
}

void TfrmBrindlevaleLauncher::BuildInfoPanel() {
  iInfo = &AddPicture(jpInfo, "iInfo", places::WholeOf(places::jpInfo));
  jlDownloadFileName = &AddLabel(jpInfo, "jlDownloadFileName", places::jlDownloadFileName, kCheckingUpdatesText,
                                 kInfoTextColour, true, false);
  jlInfo = &AddLabel(jpInfo, "jlInfo", places::jlInfo, "", kInfoTextColour, true, false);
  // Gets no art of its own, since the screen switch copies one of the hidden header pictures into
  // it. AddPicture would have asked for art named iInfoHeader.
  PictureDesign header{Design("iInfoHeader", places::iInfoHeader, false, SkinCursor::Drag, true)};
  header.centred = true;
  iInfoHeader = &toolkit_.AddPicture(jpInfo, header);
  // Runs the same handler as the close button at the top of the window, so a change to
  // jiCloseTopClick affects both.
  jiInfoClose = &AddImageButton(jpInfo, "jiInfoClose", places::jiInfoClose, [this] { jiCloseTopClick(); }, false);

  // The frame is made before the progress bar jgpbLoad, so the bar is drawn over it where they
  // overlap.
  ShapeDesign frame{Design("sLoad", places::sLoad, true, SkinCursor::Drag, true)};
  frame.border = kProgressFrameColour;
  frame.penWidth = 2;
  sLoad = &toolkit_.AddShape(jpInfo, frame);

  // The download and bad-login questions use the same two places for their answers, and all four
  // buttons start hidden. Show one pair at a time: with both visible, the bad-login buttons, made
  // later, would cover the download ones and take their clicks.
  jiDownloadYes =
      &AddImageButton(jpInfo, "jiDownloadYes", places::kAnswerYes, [this] { jiDownloadYesClick(); }, false);
  jiDownloadNo = &AddImageButton(jpInfo, "jiDownloadNo", places::kAnswerNo, [this] { jiDownloadNoClick(); }, false);
  jiBadLoginYes =
      &AddImageButton(jpInfo, "jiBadLoginYes", places::kAnswerYes, [this] { jiBadLoginYesClick(); }, false);
  jiBadLoginNo = &AddImageButton(jpInfo, "jiBadLoginNo", places::kAnswerNo, [this] { jiBadLoginNoClick(); }, false);

  AnimationDesign wait{Design("jbaWaitDownload", places::jbaWaitDownload, true, SkinCursor::Drag)};
  wait.frames = "jilWaitDownload";
  wait.frameIntervalMs = kAnimationFrameMs;
  jbaWaitDownload = &toolkit_.AddAnimation(jpInfo, wait);

  // The whole update pass under the file's name and the busy indicator, on
  // one line across the panel: the panel's typeface in the small size, since
  // the line is wider than the panel in the labels' size.
  LabelDesign pass{Design("jlDownloadProgress", places::jlDownloadProgress, false, SkinCursor::Drag, true)};
  // Colour and wrapping match the panel's other labels; centring and the small font are what
  // AddLabel cannot set. No text is given, so one has to be set before the label is shown.
  pass.colour = kInfoTextColour;
  pass.wordWrap = true;
  pass.alignment = TextAlignment::Centre;
  pass.font = SkinFont::Small;
  jlDownloadProgress = &toolkit_.AddLabel(jpInfo, pass);

  ProgressBarDesign bar{Design("jgpbLoad", places::jgpbLoad, true, SkinCursor::Drag, true)};
  bar.bar = kProgressColour;
  bar.track = kProgressTrackColour;
  jgpbLoad = &toolkit_.AddProgressBar(jpInfo, bar);
}

void TfrmBrindlevaleLauncher::BuildOptionsPanel() {
  iStartOptions = &AddPicture(jpStartOptions, "iStartOptions", places::WholeOf(places::kTallPanel));
  jiApply = &AddImageButton(jpStartOptions, "jiApply", places::jiApply, [this] { jiApplyClick(); });
  jlMemoryDesc =
      &AddLabel(jpStartOptions, "jlMemoryDesc", places::jlMemoryDesc, kMemoryDescText, kInfoTextColour, true);
  JvLabel2 = &AddLabel(jpStartOptions, "JvLabel2", places::JvLabel2, kMemory32Text, kInfoTextColour, true);
  JvLabel3 = &AddLabel(jpStartOptions, "JvLabel3", places::JvLabel3, kMemory64Text, kInfoTextColour, true);
  lMemoryPlaceHolder = &AddClickArea(jpStartOptions, "lMemoryPlaceHolder", places::lMemoryPlaceHolder,
                                     [this] { pMemoryPlaceHolderClick(); });
  // Starts without entries, so no index is valid until the list has been filled. cbServerGroup
  // differs: it gets its entries on creation, and the index its handler receives counts in the
  // order of clients::ListEntries().
  cbMemory = &AddList(jpStartOptions, "cbMemory", places::cbMemory, {}, [this](int index) { cbMemoryChange(index); });
  pMemoryPlaceHolder = &AddPlainPanel(jpStartOptions, "pMemoryPlaceHolder", places::pMemoryPlaceHolder, kMemoryFace,
                                      [this] { pMemoryPlaceHolderClick(); });
}

void TfrmBrindlevaleLauncher::BuildTimers() {
  // Every timer of the launcher is precise: never early, and late by no more
  // than the event loop makes it. A coarse timer may fire 5% either side, so
  // the hand-off would come before its five seconds and the watchdog after
  // its three. The start-up and the identity check run once.
  tAnimation = &toolkit_.AddTimer({"tAnimation", 100, true, true, [this] { tAnimationTimer(); }});
  tBalance = &toolkit_.AddTimer({"tBalance", 3000, false, true, [this] { tBalanceTimer(); }});
  // StartIconsTimer starts this timer through RunAndWait, so the login thread can ask for it
  // without touching the timer from its own thread.
  tIcons = &toolkit_.AddTimer({"tIcons", 100, true, true, [this] { tIconsTimer(); }});
  ttPC = &toolkit_.AddTimer({"ttPC", 5000, false, true, [this] { ttPCTimer(); }});
  // The progress display's frame: about forty a second, enough for the eye.
  tProgressFrame =
      &toolkit_.AddTimer({"tProgressFrame", kProgressFrameMs, false, false, [this] { ShowRelayedProgress(); }});
}

}  // namespace brv::window
