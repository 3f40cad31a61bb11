/*
 * Builds six sample windows and sets them on one sheet above the loose pictures. Each scene
 * function fills a Scene, which stacks pictures, panels and texts on a copy of the canvas and
 * hands back the result. PaintPreview lays those results out in two columns, then lets PaintParts
 * flow the parts below them. Pictures are fetched by name through Picture, whose exception ends
 * the whole preview. Within a Scene, later drawing covers earlier drawing, and a call to Panel
 * moves the origin for the calls after it.
 */
#include "tools/skingen/preview.h"

#include "tools/skingen/layout.h"
#include "tools/skingen/paint.h"
#include "tools/skingen/palette.h"

#include <QFontMetricsF>

#include <stdexcept>

namespace brv::skingen {
namespace {

constexpr int kMargin = 24;
constexpr int kTitleHeight = 30;
const QColor kSheet(38, 42, 50);

// The reference points into the map, so it holds only while the map keeps that entry. An absent
// name throws with the name in the message instead of leaving a gap in the sheet.
const QImage& Picture(const Pictures& pictures, const QString& name) {
  const auto found = pictures.find(name);
  if (found == pictures.end()) throw std::runtime_error("preview: no picture " + name.toStdString());
  return found->second;
}

// One state of the window, built up the way the window stacks its controls.
class Scene {
 public:
  // Draws on its own copy of the canvas, since the same map serves the other scenes. The two
  // window buttons go on while the origin is still zero, so their places count from the canvas
  // corner.
  explicit Scene(const Pictures& pictures) : pictures_(pictures), image_(Picture(pictures, "iCanvas").copy()) {
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    Put("jiCloseTop", kCloseTop.topLeft());
    Put("jiMinimize", kMinimize.topLeft());
  }

  void Put(const QString& name, QPoint at) { painter_.drawImage(origin_ + at, Picture(pictures_, name)); }

  // Later controls are placed relative to this panel.
  void Panel(const QString& name, QPoint at) {
    // The panel's own place counts from the canvas corner, so an origin left by an earlier panel
    // is cleared first, and the new one is set only once the panel is drawn.
    origin_ = {};
    Put(name, at);
    origin_ = at;
  }

  void Icons(const QString& siteState = {}, const QString& optionsState = {}) {
    // The icons are placed on the canvas, not on a panel. Setting the origin aside and restoring
    // it lets this be called before or after Panel. A state is a suffix of the picture's name:
    // "_hover" fetches jiSiteIcon_hover, an empty state the normal picture.
    const QPoint saved = origin_;
    origin_ = {};
    Put("jiSiteIcon" + siteState, kSiteIconAt);
    Put("jiVKIcon", kVkIconAt);
    Put("jiScreenshotsIcon", kScreenshotsIconAt);
    Put("jiOptionsIcon" + optionsState, kOptionsIconAt);
    origin_ = saved;
  }

  // A label: bold 15 px with a one-pixel silver shadow, word-wrapped.
  void Label(const QRect& place, const QString& text, const QColor& colour, int flags = Qt::AlignLeft) {
    painter_.setFont(SkinFont(15, true));
    const QRect box = place.translated(origin_);
    // The shadow goes first, so the text covers it wherever the two overlap.
    painter_.setPen(kLabelShadow);
    painter_.drawText(box.translated(1, 1), flags | Qt::TextWordWrap, text);
    painter_.setPen(colour);
    painter_.drawText(box, flags | Qt::TextWordWrap, text);
  }

  void Edit(const QRect& place, const QString& text) {
    painter_.setFont(SkinFont(19, false));
    painter_.setPen(kLabelText);
    // Only the left edge moves, two pixels inwards; the text is centred in height and not wrapped.
    painter_.drawText(place.translated(origin_).adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
  }

  // A plain white panel with its left-aligned caption: the face of a list.
  void PlainPanel(const QRect& place, const QString& caption) {
    const QRect box = place.translated(origin_);
    painter_.fillRect(box, Qt::white);
    painter_.setFont(SkinFont(15, true));
    painter_.setPen(kLabelText);
    // There is no inset here: the captions passed in begin with a space, which keeps them off the
    // edge.
    painter_.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, caption);
  }

  void Progress(qreal share) {
    const QRect frame = kProgressFrame.translated(origin_);
    const QRect bar = kProgressBar.translated(origin_);
    painter_.fillRect(bar, QColor(218, 223, 239));
    // The filled part is laid over the pale bar and its width is cut to whole pixels: at a share
    // of 0.42, a bar 205 pixels wide gives 86.1 and so 86. The share is expected between 0 and 1,
    // as nothing here clamps it.
    painter_.fillRect(QRect(bar.topLeft(), QSize(static_cast<int>(bar.width() * share), bar.height())), kBlue);
    painter_.setPen(QPen(QColor(218, 223, 239), 2));
    painter_.setBrush(Qt::NoBrush);
    // A pen two pixels wide reaches one pixel to either side of its line, so the rectangle is
    // drawn one pixel further in to keep the stroke inside the frame. Without a brush, the bar
    // inside stays visible.
    painter_.drawRect(QRectF(frame).adjusted(1, 1, -1, -1));
  }

  QImage Finish() {
    // Ends the painting before the image is handed out, so this must be the last call on a scene.
    painter_.end();
    return image_;
  }

 private:
  const Pictures& pictures_;
  QImage image_;
  // Declared after image_ so that it is destroyed first: when a missing picture throws halfway,
  // the painter still ends on a living image.
  QPainter painter_;
  QPoint origin_;
};

QImage StartScene(const Pictures& p) {
  Scene scene(p);
  // No panel is set in this scene, so the place counts from the canvas corner.
  scene.Put("jilWait_1", kWaitAnimation.topLeft());
  return scene.Finish();
}

QImage LoginScene(const Pictures& p) {
  Scene scene(p);
  scene.Icons();
  scene.Panel("iLogin", kTallPanelAt);
  // From here on, places are relative to the login panel.
  scene.Put("jiConnect_hover", kConnect.topLeft());
  scene.Put("jiRegister", kRegister.topLeft());
  scene.Put("scbPasswordSave", kPasswordSaveMark.topLeft());
  scene.Label(kPasswordSaveLabel, QStringLiteral("Запомнить пароль"), kLabelText);
  scene.Edit(kUserEdit, QStringLiteral("Steve_1999"));
  scene.Edit(kPasswordEdit, QStringLiteral("••••••••••"));
  return scene.Finish();
}

QImage MenuScene(const Pictures& p) {
  Scene scene(p);
  scene.Icons("_hover");
  scene.Panel("iMenu", kTallPanelAt);
  scene.Put("jiSkinUpload", kSkinUpload.topLeft());
  scene.Put("jiUploadCloak_hover", kUploadCloak.topLeft());
  scene.Put("jiStartJVM", kStartJvm.topLeft());
  // Label wraps at the right edge of its box, so the box is widened by 120 pixels to give the
  // balance more room on one line.
  scene.Label(kBalanceLabel.adjusted(0, 0, 120, 0), QStringLiteral("Рубины: 1250"), kLabelText);
  scene.PlainPanel(kServerGroupFace, QStringLiteral(" Doduv [1.7.10]"));
  scene.Label(kArchitectWarning, QStringLiteral("Рекомендуется 64-разрядная ОС Windows!"), QColor(191, 0, 0),
              Qt::AlignHCenter);
  return scene.Finish();
}

QImage OptionsScene(const Pictures& p) {
  Scene scene(p);
  // The empty first state keeps the site icon normal; only the options icon is shown pressed.
  scene.Icons({}, "_pressed");
  scene.Panel("iStartOptions", kTallPanelAt);
  scene.Label(kMemoryDesc, QStringLiteral("Объем памяти, выделяемой ОС для работы игрового клиента."), kPanelText);
  scene.Label(kMemoryHint32, QStringLiteral("Рекомендованное значение для 32х разрядных систем: 768 мегабайт."),
              kPanelText);
  scene.Label(kMemoryHint64, QStringLiteral("Рекомендованное значение для 64х разрядных систем: 2 гигабайта."),
              kPanelText);
  scene.PlainPanel(kMemoryFace, QStringLiteral(" Память: 2 Гигабайта"));
  scene.Put("jiApply", kApply.topLeft());
  return scene.Finish();
}

QImage LoadingScene(const Pictures& p, const PreviewTexts& texts) {
  Scene scene(p);
  scene.Panel("iInfo", kInfoPanelAt);
  scene.Put("iLoadHeader", kInfoHeader.topLeft());
  scene.Label(kInfoText, texts.loading, kPanelText);
  // A sample share, so that both the filled and the empty part of the bar can be seen.
  scene.Progress(0.42);
  scene.Label(kDownloadFileName, QStringLiteral("Обновление параметров.."), kPanelText);
  scene.Put("jilWaitDownload_0", kDownloadAnimation.topLeft());
  return scene.Finish();
}

QImage BadLoginScene(const Pictures& p, const PreviewTexts& texts) {
  Scene scene(p);
  scene.Icons();
  scene.Panel("iInfo", kInfoPanelAt);
  scene.Put("iBadLoginHeader", kInfoHeader.topLeft());
  scene.Label(kInfoText, texts.badLogin, kPanelText);
  scene.Put("jiBadLoginYes_hover", kAnswerYes.topLeft());
  scene.Put("jiBadLoginNo", kAnswerNo.topLeft());
  return scene.Finish();
}

void Title(QPainter& painter, QPoint at, const QString& text) {
  painter.setFont(SkinFont(15, true));
  painter.setPen(QColor(220, 224, 232));
  // Drawing at a point takes the text's baseline, not its top: 20 pixels down in a band of 30
  // leaves 10 below it for descenders.
  painter.drawText(QPointF(at.x(), at.y() + 20), text);
}

// Every button, icon, header and cursor, normal beside hover.
int PaintParts(QPainter& painter, const Pictures& p, const std::vector<CursorPicture>& cursors, const QImage& appIcon,
               QPoint at, int width) {
  int x = at.x(), y = at.y(), rowHeight = 0;
  auto place = [&](const QImage& image, int gap = 10) {
    // Starts a new row when the picture would cross the right edge. With a left edge of 24 and a
    // width of 800 the limit is 824: at x = 700 a picture 120 wide fits, one 130 wide goes to x =
    // 24, below the tallest picture of the finished row plus 12 pixels.
    if (x + image.width() > at.x() + width) {
      x = at.x();
      y += rowHeight + 12;
      rowHeight = 0;
    }
    painter.drawImage(x, y, image);
    x += image.width() + gap;
    rowHeight = std::max(rowHeight, image.height());
  };
  for (const char* name : {"jiConnect", "jiRegister", "jiStartJVM", "jiSkinUpload", "jiUploadCloak", "jiApply",
                           "jiInfoClose"}) {
    // The small gap holds a pair together and the wide one parts it from the next.
    place(Picture(p, name), 4);
    place(Picture(p, QString::fromLatin1(name) + "_hover"), 24);
  }
  for (const char* name : {"jiBadLoginYes", "jiBadLoginNo", "jiCloseTop", "jiMinimize"}) {
    place(Picture(p, name), 4);
    place(Picture(p, QString::fromLatin1(name) + "_hover"), 24);
  }
  for (const char* name : {"iBadLoginHeader", "iBanHeader", "iDisconnectHeader", "iInitErrorHeader", "iLoadHeader"}) {
    place(Picture(p, name), 20);
  }
  for (const char* name : {"jiSiteIcon", "jiVKIcon", "jiScreenshotsIcon", "jiOptionsIcon"}) {
    place(Picture(p, name), 4);
    place(Picture(p, QString::fromLatin1(name) + "_hover"), 4);
    if (QString::fromLatin1(name) == "jiOptionsIcon") place(Picture(p, "jiOptionsIcon_pressed"), 4);
    x += 16;
  }
  for (int frame = 0; frame < 3; ++frame) place(Picture(p, QStringLiteral("jilWait_%1").arg(frame)), 4);
  for (int frame = 0; frame < 3; ++frame) place(Picture(p, QStringLiteral("jilWaitDownload_%1").arg(frame)), 4);
  place(Picture(p, "scbPasswordSave").scaled(44, 46), 20);
  for (const CursorPicture& cursor : cursors) {
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(QColor(120, 150, 110));
    // The temporary painter ends with this statement, so the tile is finished before it is placed.
    // The fill shows through wherever the cursor is transparent.
    QPainter(&tile).drawImage(QRect(0, 0, 64, 64), cursor.image);
    place(tile, 10);
  }
  place(appIcon.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation), 10);
  // The height used, down to the bottom of the last row; the caller crops the sheet by it.
  return y + rowHeight - at.y();
}

}  // namespace

QImage PaintPreview(const Pictures& pictures, const std::vector<CursorPicture>& cursors, const QImage& appIcon,
                    const PreviewTexts& texts) {
  // The scenes are painted while this array is filled. The layout below counts on six entries, in
  // three rows of two.
  const struct {
    QString title;
    QImage scene;
  } scenes[] = {
      {QStringLiteral("Запуск: iCanvas, jilWait"), StartScene(pictures)},
      {QStringLiteral("Вход: jpLogin (наведено на jiConnect)"), LoginScene(pictures)},
      {QStringLiteral("Меню: jpMenu (наведено на jiUploadCloak и значки)"), MenuScene(pictures)},
      {QStringLiteral("Опции: jpStartOptions (jiOptionsIcon нажат)"), OptionsScene(pictures)},
      {QStringLiteral("Загрузка: jpInfo, ScreenLoading"), LoadingScene(pictures, texts)},
      {QStringLiteral("Ошибка входа: jpInfo, ScreenBadLogin"), BadLoginScene(pictures, texts)},
  };
  // For a canvas of 800 by 500, a cell would be 554 high, the sheet 1672 wide, and the parts would
  // start at 24 + 3 * 554 + 30 = 1716.
  const int cell = kTitleHeight + kCanvasSize.height() + kMargin;
  const int width = 2 * kCanvasSize.width() + 3 * kMargin;
  const int partsTop = kMargin + 3 * cell + kTitleHeight;
  // The height of the parts is known only after they are drawn, so 700 pixels are set aside for
  // them and the surplus is cut off at the end. Anything painted below that room is lost.
  QImage sheet(width, partsTop + 700, QImage::Format_RGB32);
  sheet.fill(kSheet);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (int i = 0; i < 6; ++i) {
    // Column is i % 2 and row is i / 2, so entry 3 stands in the right column of the second row.
    const QPoint at(kMargin + (i % 2) * (kCanvasSize.width() + kMargin), kMargin + (i / 2) * cell);
    Title(painter, at, scenes[i].title);
    painter.drawImage(at + QPoint(0, kTitleHeight), scenes[i].scene);
  }
  Title(painter, QPoint(kMargin, partsTop - kTitleHeight), QStringLiteral("Кнопки, значки, заголовки, кадры, курсоры, значок программы"));
  const int used = PaintParts(painter, pictures, cursors, appIcon, QPoint(kMargin, partsTop), width - 2 * kMargin);
  painter.end();
  return sheet.copy(0, 0, width, partsTop + used + kMargin);
}

}  // namespace brv::skingen
