/*
 * Builds the launcher's window out of design records and carries out the operations on the window
 * itself. Most Add methods follow one path: make the Qt widget under ParentOf(parent), set its
 * font or connect its handlers, then pass it to Adopt for the settings that the controls share.
 * Handlers from the designs run on the window's thread when Qt delivers the events; other threads
 * reach the window through RunAndWait. The widgets belong to their Qt parents, so the references
 * handed out last as long as those do.
 */
#include "launcher/qt_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include "launcher/click_area.h"
#include "launcher/edit.h"
#include "launcher/file_dialog.h"
#include "launcher/frame_animation.h"
#include "launcher/frame_shape.h"
#include "launcher/image_button.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/panel.h"
#include "launcher/picture.h"
#include "launcher/plain_panel.h"
#include "launcher/progress_bar.h"
#include "launcher/shadow_label.h"
#include "launcher/skin.h"
#include "launcher/skin_style.h"
#include "launcher/timer.h"

namespace brv::launcher {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QFont FontOf(window::SkinFont font) {
  switch (font) {
    case window::SkinFont::Edit: return EditFont();
    case window::SkinFont::Small: return SmallFont();
    // Leaves the switch for the shared return below; with no default case, the compiler can warn
    // when a font is added and not handled.
    case window::SkinFont::Caption: break;
  }
  return CaptionFont();
}

}  // namespace

QtWindow::QtWindow(QtWindowOptions options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), options_(options) {
  setObjectName(QStringLiteral("frmBrindlevaleLauncher"));
  // Closing the window does not end the event loop by itself; what follows is up to the close
  // handler.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowIcon(ProgramIcon());
  // The order matters: Adopt finds a cursor by its distance from Drag.
  cursors_[0] = LoadSkinCursor(SkinCursor::Drag);
  cursors_[1] = LoadSkinCursor(SkinCursor::Text);
  cursors_[2] = LoadSkinCursor(SkinCursor::Link);
}

QtWindow::~QtWindow() = default;

void QtWindow::SetTitle(const std::string& utf8) { setWindowTitle(FromUtf8(utf8)); }

// A fixed size also keeps the user from resizing; without a frame, the client area is the whole
// window.
void QtWindow::SetClientSize(int width, int height) { setFixedSize(width, height); }

window::Rect QtWindow::ScreenArea() const {
  const QScreen* shown = screen();
  // The full screen, including the space a task bar takes. With no screen, the window's own size
  // stands in.
  return shown ? ToRect(shown->geometry()) : window::Rect{0, 0, width(), height()};
}

void QtWindow::PlaceAt(window::Point topLeft) { move(topLeft.x, topLeft.y); }

void QtWindow::ComeForward() {
  // Clears the minimised bit alone and keeps the other states; show() by itself would leave a
  // minimised window minimised.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

// Handlers can run inside this call, so the caller must be ready for its state to change before it
// returns.
void QtWindow::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void QtWindow::StartSystemMove() {
  ++movesStarted_;
  // The handle is null until the native window has been created; the move is counted either way.
  if (QWindow* shown = windowHandle()) shown->startSystemMove();
}

void QtWindow::ShowMessage(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Information, FromUtf8(title), FromUtf8(text), QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("launcherMessage"));
  // Blocks the caller until the box is closed, but runs an event loop of its own, so timers and
  // calls from other threads still get through.
  box.exec();
}

bool QtWindow::OnWindowThread() const { return QThread::currentThread() == thread(); }

void QtWindow::RunAndWait(const std::function<void()>& action) {
  // A blocking queued call from the window's own thread would wait for itself forever, so the
  // action runs directly.
  if (OnWindowThread()) {
    action();
    return;
  }
  // Capturing by reference works because the caller stays blocked until the action has run. The
  // window's thread must be processing events, or the wait does not end.
  QMetaObject::invokeMethod(this, [&action] { action(); }, Qt::BlockingQueuedConnection);
}

std::string QtWindow::PicturesFolder() const {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).toStdString();
}

void QtWindow::closeEvent(QCloseEvent*) {
  // The event stays accepted, so Qt hides the window after the handler returns.
  if (onClose_) onClose_();
}

QWidget* QtWindow::ParentOf(window::Panel* parent) {
  // Null means directly on the window. Any other panel must come from AddPanel, as the cast is not
  // checked.
  return parent ? static_cast<Panel*>(parent) : static_cast<QWidget*>(this);
}

template <class Control>
Control& QtWindow::Adopt(Control* control, const window::ControlDesign& design) {
  control->setObjectName(FromUtf8(design.name));
  // The place is relative to the parent, so a control inside a panel counts from the panel's
  // corner.
  control->setGeometry(ToQRect(design.place));
  if (!design.shown) control->hide();
  // Drag gives index 0; the design's cursor must lie at most two after it, or the index leaves the
  // array.
  control->setCursor(cursors_[static_cast<int>(design.cursor) - static_cast<int>(window::SkinCursor::Drag)]);
  // The control owns the hook as its Qt parent and deletes it along with itself.
  if (design.onMouseDown) new MouseDownHook(control, design.onMouseDown);
  return *control;
}

window::Panel& QtWindow::AddPanel(const window::ControlDesign& design) { return Adopt(new Panel(this), design); }

window::Picture& QtWindow::AddPicture(window::Panel* parent, const window::PictureDesign& design) {
  auto* picture = new Picture(ParentOf(parent), design.centred);
  // Without art the picture stays null and paints nothing until an image is set.
  if (!design.art.empty()) picture->SetImage(design.bitmap ? SkinBitmap(FromUtf8(design.art)) : SkinPicture(FromUtf8(design.art)));
  return Adopt(picture, design);
}

window::ImageButton& QtWindow::AddImageButton(window::Panel* parent, const window::ImageButtonDesign& design) {
  auto* button = new ImageButton(ParentOf(parent));
  const QString art = FromUtf8(design.art);
  button->SetImages(SkinPicture(art), SkinPicture(art + QStringLiteral("_hover")),
                    design.pressedPicture ? SkinPicture(art + QStringLiteral("_pressed")) : QImage());
  // The handler is copied into the lambda, since the design need not outlive this call.
  if (design.onClick) connect(button, &Clickable::clicked, this, [onClick = design.onClick] { onClick(); });
  // The button itself tells its presses: it still shows them pressed.
  if (design.onMouseDown) connect(button, &ImageButton::mouseDown, this, [onDown = design.onMouseDown] { onDown(); });
  // A copy of the common part, so that the handler can be cleared: with it, Adopt would add a
  // MouseDownHook, which swallows the press before the button can react.
  window::ControlDesign plain = design;
  plain.onMouseDown = nullptr;
  return Adopt(button, plain);
}

window::ShadowLabel& QtWindow::AddLabel(window::Panel* parent, const window::LabelDesign& design) {
  auto* label = new ShadowLabel(ParentOf(parent), FromUtf8(design.text), ToQColor(design.colour), design.wordWrap,
                                design.alignment == window::TextAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
  label->setFont(FontOf(design.font));
  return Adopt(label, design);
}

window::ClickArea& QtWindow::AddClickArea(window::Panel* parent, const window::ClickAreaDesign& design) {
  auto* area = new ClickArea(ParentOf(parent));
  if (design.onClick) connect(area, &Clickable::clicked, this, [onClick = design.onClick] { onClick(); });
  return Adopt(area, design);
}

window::PlainPanel& QtWindow::AddPlainPanel(window::Panel* parent, const window::PlainPanelDesign& design) {
  auto* face = new PlainPanel(ParentOf(parent), FromUtf8(design.caption), ToQColor(design.background),
                              ToQColor(design.textColour));
  face->setFont(FontOf(design.font));
  if (design.onClick) connect(face, &Clickable::clicked, this, [onClick = design.onClick] { onClick(); });
  return Adopt(face, design);
}

window::OwnerDrawnList& QtWindow::AddList(window::Panel* parent, const window::ListDesign& design) {
  auto* list = new OwnerDrawnList(ParentOf(parent), design.entryHeight, design.drawEntry);
  list->setFont(FontOf(design.font));
  for (const std::string& entry : design.entries) list->AddEntry(entry);
  // Adding the first entry to an empty combo box selects it; this returns the list to no choice.
  list->setCurrentIndex(-1);
  // activated: a choice of the user (also of the same entry), never the window's own.
  if (design.onChange) connect(list, &QComboBox::activated, this, [onChange = design.onChange](int index) { onChange(index); });
  return Adopt(list, design);
}

window::Edit& QtWindow::AddEdit(window::Panel* parent, const window::EditDesign& design) {
  auto* edit = new Edit(ParentOf(parent), design);
  edit->setFont(FontOf(design.font));
  return Adopt(edit, design);
}

window::ProgressBar& QtWindow::AddProgressBar(window::Panel* parent, const window::ProgressBarDesign& design) {
  return Adopt(new ProgressBar(ParentOf(parent), ToQColor(design.bar), ToQColor(design.track)), design);
}

window::FrameAnimation& QtWindow::AddAnimation(window::Panel* parent, const window::AnimationDesign& design) {
  return Adopt(new FrameAnimation(ParentOf(parent), SkinFrames(FromUtf8(design.frames)), design.frameIntervalMs), design);
}

window::Shape& QtWindow::AddShape(window::Panel* parent, const window::ShapeDesign& design) {
  return Adopt(new FrameShape(ParentOf(parent), ToQColor(design.border), design.penWidth), design);
}

window::Timer& QtWindow::AddTimer(const window::TimerDesign& design) { return *new Timer(this, design); }

window::FileDialog& QtWindow::AddFileDialog(const window::FileDialogDesign& design) {
  auto* dialog = new FileDialog(this, FromUtf8(design.title), FromUtf8(design.filter));
  dialog->setObjectName(FromUtf8(design.name));
  // The options given to the window's constructor decide between the desktop's dialogs and Qt's
  // for every dialog made here.
  dialog->SetNative(options_.nativeFileDialogs);
  return *dialog;
}

void OpenWithDesktop(const std::string& link) {
  // The link travels as one argument with no shell to split it, and the call does not wait for the
  // program to finish.
  QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(link)});
}

}  // namespace brv::launcher
