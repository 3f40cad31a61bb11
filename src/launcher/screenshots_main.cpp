// brindlevale-screenshots OUTPUT_FOLDER: renders the real window in each of
// its states (window::TakeScreenshotTour) under the offscreen platform and
// writes one PNG per state, so the look can be reviewed without running the
// launcher (scripts/screenshots).
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "launcher/image_button.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/qt_window.h"
#include "launcher/skin_style.h"
#include "window/screenshot_tour.h"

namespace {

// The Qt list behind one of the window's lists.
brv::launcher::OwnerDrawnList& QtList(brv::window::OwnerDrawnList& list) {
  return static_cast<brv::launcher::OwnerDrawnList&>(list);
}

class Shooter : public brv::window::TourCamera {
 public:
  Shooter(QWidget& window, QString folder) : window_(window), folder_(std::move(folder)) {}

  void Take(const std::string& name, brv::window::OwnerDrawnList* dropped) override {
    QApplication::processEvents();
    QImage picture = window_.grab().toImage();
    if (dropped) {
      // A dropped-down list is a window of its own: put it where it shows.
      QWidget* popup = QtList(*dropped).view()->window();
      QPainter painter(&picture);
      painter.drawImage(window_.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    const QString path = QDir(folder_).filePath(QString::fromStdString(name) + QStringLiteral(".png"));
    if (!picture.save(path)) {
      std::fprintf(stderr, "brindlevale-screenshots: cannot write %s\n", qPrintable(path));
      std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
  }

  void CloseDropped(brv::window::OwnerDrawnList& list) override { QtList(list).hidePopup(); }

  void ChooseEntry(brv::window::OwnerDrawnList& list, int entry) override {
    QAbstractItemView* view = QtList(list).view();
    QWidget* entries = view->viewport();
    const QPoint at = view->visualRect(view->model()->index(entry, 0)).center();
    // The pointer comes from outside the list, as a player's does.
    SendMouse(*entries, QEvent::MouseMove, QPoint(-20, -20), Qt::NoButton);
    SendMouse(*entries, QEvent::MouseMove, at, Qt::NoButton);
    SendMouse(*entries, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(*entries, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    QApplication::processEvents();
  }

  void PressAndLeave(brv::window::ImageButton& button) override {
    auto& widget = static_cast<brv::launcher::ImageButton&>(button);
    SendMouse(widget, QEvent::MouseButtonPress, widget.rect().center(), Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, QPoint(-20, -20), Qt::LeftButton);
    QApplication::processEvents();
  }

  void LetProgressFramesPass() override {
    QElapsedTimer frames;
    frames.start();
    while (frames.elapsed() < 200) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }

 private:
  // Sends widget one mouse event at its point at (button: the one that
  // changes; a press holds it, a release and a move hold none).
  static void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
  }

  QWidget& window_;
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brindlevale-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
  // The window offers what 64-bit Windows offers (the memory list), on any
  // machine.
  qputenv("ProgramFiles(x86)", "C:\\Program Files (x86)");
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  brv::launcher::RegisterSkinFonts();
  QDir().mkpath(QString::fromLocal8Bit(argv[1]));

  brv::launcher::QtWindow toolkit;
  // The progress line's clock stands still but where the tour moves it.
  auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  brv::window::TfrmBrindlevaleLauncher window(toolkit, brv::window::QuietSetup(now));
  Shooter shoot(toolkit, QString::fromLocal8Bit(argv[1]));
  brv::window::TakeScreenshotTour(window, shoot, now, brv::window::TourPictures::kOneSet);
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down: nothing needs it
}
