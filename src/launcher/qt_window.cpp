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

QFont FontOf(window::SkinFont font) { return font == window::SkinFont::Edit ? EditFont() : CaptionFont(); }

}  // namespace

QtWindow::QtWindow(QtWindowOptions options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), options_(options) {
  setObjectName(QStringLiteral("frmBrindlevaleLauncher"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowIcon(ProgramIcon());
  cursors_[0] = LoadSkinCursor(SkinCursor::Drag);
  cursors_[1] = LoadSkinCursor(SkinCursor::Text);
  cursors_[2] = LoadSkinCursor(SkinCursor::Link);
}

QtWindow::~QtWindow() = default;

void QtWindow::SetTitle(const std::string& utf8) { setWindowTitle(FromUtf8(utf8)); }

void QtWindow::SetClientSize(int width, int height) { setFixedSize(width, height); }

window::Rect QtWindow::ScreenArea() const {
  const QScreen* shown = screen();
  return shown ? ToRect(shown->geometry()) : window::Rect{0, 0, width(), height()};
}

void QtWindow::PlaceAt(window::Point topLeft) { move(topLeft.x, topLeft.y); }

void QtWindow::ComeForward() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void QtWindow::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void QtWindow::StartSystemMove() {
  ++movesStarted_;
  if (QWindow* shown = windowHandle()) shown->startSystemMove();
}

void QtWindow::ShowMessage(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Information, FromUtf8(title), FromUtf8(text), QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("launcherMessage"));
  box.exec();
}

bool QtWindow::OnWindowThread() const { return QThread::currentThread() == thread(); }

void QtWindow::RunAndWait(const std::function<void()>& action) {
  if (OnWindowThread()) {
    action();
    return;
  }
  QMetaObject::invokeMethod(this, [&action] { action(); }, Qt::BlockingQueuedConnection);
}

std::string QtWindow::PicturesFolder() const {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).toStdString();
}

void QtWindow::closeEvent(QCloseEvent*) {
  if (onClose_) onClose_();
}

QWidget* QtWindow::ParentOf(window::Panel* parent) {
  return parent ? static_cast<Panel*>(parent) : static_cast<QWidget*>(this);
}

template <class Control>
Control& QtWindow::Adopt(Control* control, const window::ControlSpec& spec) {
  control->setObjectName(FromUtf8(spec.name));
  control->setGeometry(ToQRect(spec.place));
  if (!spec.shown) control->hide();
  control->setCursor(cursors_[static_cast<int>(spec.cursor) - static_cast<int>(window::SkinCursor::Drag)]);
  if (spec.onMouseDown) new MouseDownHook(control, spec.onMouseDown);
  return *control;
}

window::Panel& QtWindow::AddPanel(const window::ControlSpec& spec) { return Adopt(new Panel(this), spec); }

window::Picture& QtWindow::AddPicture(window::Panel* parent, const window::PictureSpec& spec) {
  auto* picture = new Picture(ParentOf(parent), spec.centred);
  if (!spec.art.empty()) picture->SetImage(spec.bitmap ? SkinBitmap(FromUtf8(spec.art)) : SkinPicture(FromUtf8(spec.art)));
  return Adopt(picture, spec);
}

window::ImageButton& QtWindow::AddImageButton(window::Panel* parent, const window::ImageButtonSpec& spec) {
  auto* button = new ImageButton(ParentOf(parent));
  const QString art = FromUtf8(spec.art);
  button->SetImages(SkinPicture(art), SkinPicture(art + QStringLiteral("_hover")),
                    spec.pressedPicture ? SkinPicture(art + QStringLiteral("_pressed")) : QImage());
  if (spec.onClick) connect(button, &Clickable::clicked, this, [onClick = spec.onClick] { onClick(); });
  // The button itself tells its presses: it still shows them pressed.
  if (spec.onMouseDown) connect(button, &ImageButton::mouseDown, this, [onDown = spec.onMouseDown] { onDown(); });
  window::ControlSpec plain = spec;
  plain.onMouseDown = nullptr;
  return Adopt(button, plain);
}

window::ShadowLabel& QtWindow::AddLabel(window::Panel* parent, const window::LabelSpec& spec) {
  auto* label = new ShadowLabel(ParentOf(parent), FromUtf8(spec.text), ToQColor(spec.colour), spec.wordWrap,
                                spec.alignment == window::TextAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
  label->setFont(FontOf(spec.font));
  return Adopt(label, spec);
}

window::ClickArea& QtWindow::AddClickArea(window::Panel* parent, const window::ClickAreaSpec& spec) {
  auto* area = new ClickArea(ParentOf(parent));
  if (spec.onClick) connect(area, &Clickable::clicked, this, [onClick = spec.onClick] { onClick(); });
  return Adopt(area, spec);
}

window::PlainPanel& QtWindow::AddPlainPanel(window::Panel* parent, const window::PlainPanelSpec& spec) {
  auto* face = new PlainPanel(ParentOf(parent), FromUtf8(spec.caption), ToQColor(spec.background),
                              ToQColor(spec.textColour));
  face->setFont(FontOf(spec.font));
  if (spec.onClick) connect(face, &Clickable::clicked, this, [onClick = spec.onClick] { onClick(); });
  return Adopt(face, spec);
}

window::OwnerDrawnList& QtWindow::AddList(window::Panel* parent, const window::ListSpec& spec) {
  auto* list = new OwnerDrawnList(ParentOf(parent), spec.entryHeight, spec.drawEntry);
  list->setFont(FontOf(spec.font));
  for (const std::string& entry : spec.entries) list->AddEntry(entry);
  list->setCurrentIndex(-1);
  // activated: a choice of the user (also of the same entry), never the window's own.
  if (spec.onChange) connect(list, &QComboBox::activated, this, [onChange = spec.onChange](int index) { onChange(index); });
  return Adopt(list, spec);
}

window::Edit& QtWindow::AddEdit(window::Panel* parent, const window::EditSpec& spec) {
  auto* edit = new Edit(ParentOf(parent), spec);
  edit->setFont(FontOf(spec.font));
  return Adopt(edit, spec);
}

window::ProgressBar& QtWindow::AddProgressBar(window::Panel* parent, const window::ProgressBarSpec& spec) {
  return Adopt(new ProgressBar(ParentOf(parent), ToQColor(spec.bar), ToQColor(spec.track)), spec);
}

window::FrameAnimation& QtWindow::AddAnimation(window::Panel* parent, const window::AnimationSpec& spec) {
  return Adopt(new FrameAnimation(ParentOf(parent), SkinFrames(FromUtf8(spec.frames)), spec.frameIntervalMs), spec);
}

window::Shape& QtWindow::AddShape(window::Panel* parent, const window::ShapeSpec& spec) {
  return Adopt(new FrameShape(ParentOf(parent), ToQColor(spec.border), spec.penWidth), spec);
}

window::Timer& QtWindow::AddTimer(const window::TimerSpec& spec) { return *new Timer(this, spec); }

window::FileDialog& QtWindow::AddFileDialog(const window::FileDialogSpec& spec) {
  auto* dialog = new FileDialog(this, FromUtf8(spec.title), FromUtf8(spec.filter));
  dialog->setObjectName(FromUtf8(spec.name));
  dialog->SetNative(options_.nativeFileDialogs);
  return *dialog;
}

void OpenWithDesktop(const std::string& link) {
  QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(link)});
}

}  // namespace brv::launcher
