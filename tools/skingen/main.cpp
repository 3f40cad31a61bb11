// brindlevale-skingen: paints the launcher's skin, cursors and icon, and the
// Windows installer's side picture.
//
//   brindlevale-skingen --deployment deploy/default.deployment --assets assets
//                       [--preview docs/skin-preview.png] [--fonts DIR]
//
// The project's web domain (deployment key project.domain) names the logo
// and the no-connection header. Every picture is drawn from fixed seeds, so
// a run over the same sources writes the same files.
#include "codec/cp1251.h"
#include "deployment/deployment_file.h"
#include "tools/skingen/app_icon.h"
#include "tools/skingen/buttons.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/cursors.h"
#include "tools/skingen/frames.h"
#include "tools/skingen/headers.h"
#include "tools/skingen/icons.h"
#include "tools/skingen/installer_picture.h"
#include "tools/skingen/layout.h"
#include "tools/skingen/output.h"
#include "tools/skingen/paint.h"
#include "tools/skingen/panels.h"
#include "tools/skingen/preview.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

namespace brv::skingen {
namespace {

struct Options {
  QString deployment;
  QString assets;
  QString preview;
  QString fonts;
};

struct Project {
  QString domain;  // brindlevale.ru
  QString name;    // BRINDLEVALE, the logo
  PreviewTexts notices;
};

// The backgrounds that buttons, icons, headers and frames are cut from.
struct Panels {
  QImage canvas, login, menu, options, info;
};

Options ParseOptions(const QGuiApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Paints the launcher's skin."));
  parser.addHelpOption();
  const QCommandLineOption deployment(QStringLiteral("deployment"), QStringLiteral("The deployment file."),
                                      QStringLiteral("file"));
  const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("The assets folder to write."),
                                  QStringLiteral("dir"));
  const QCommandLineOption preview(QStringLiteral("preview"), QStringLiteral("Where to write the preview sheet."),
                                   QStringLiteral("file"));
  const QCommandLineOption fonts(QStringLiteral("fonts"), QStringLiteral("The folder of the Liberation fonts."),
                                 QStringLiteral("dir"), QStringLiteral("/usr/share/fonts/truetype/liberation2"));
  parser.addOptions({deployment, assets, preview, fonts});
  parser.process(app);
  if (!parser.isSet(deployment) || !parser.isSet(assets)) parser.showHelp(2);
  return {parser.value(deployment), parser.value(assets), parser.value(preview), parser.value(fonts)};
}

Project ReadProject(const QString& deploymentPath) {
  const deployment::DeploymentFile file = deployment::DeploymentFile::Load(deploymentPath.toStdString());
  auto text = [&](const char* key) { return QString::fromStdString(codec::Cp1251ToUtf8(file.Value(key))); };
  Project project;
  project.domain = text("project.domain");
  project.name = project.domain.section(QLatin1Char('.'), 0, 0).toUpper();
  project.notices = {text("notice.bad_login"), text("notice.loading")};
  return project;
}

QString At(const QString& parent, QPoint at) {
  return QStringLiteral("on %1 at %2,%3").arg(parent).arg(at.x()).arg(at.y());
}

// Returns the backgrounds as the window will decode them: everything that
// lies on them is cut from these, so its edges match what the window shows.
Panels WriteBackgrounds(SkinWriter& writer, Pictures& pictures, const QImage& backdrop) {
  pictures["iCanvas"] = writer.Jpeg("iCanvas", PaintCanvas(backdrop), "the window's background, at 0,0");
  auto sitsAt = [](const char* background, QPoint at) {
    return QStringLiteral("%1 background; the panel sits at %2,%3")
        .arg(QLatin1String(background))
        .arg(at.x())
        .arg(at.y());
  };
  pictures["iLogin"] = writer.Jpeg("iLogin", PaintLoginPanel(backdrop), sitsAt("jpLogin's", kTallPanelAt));
  pictures["iMenu"] = writer.Jpeg("iMenu", PaintMenuPanel(backdrop), sitsAt("jpMenu's", kTallPanelAt));
  pictures["iStartOptions"] =
      writer.Jpeg("iStartOptions", PaintOptionsPanel(backdrop), sitsAt("jpStartOptions'", kTallPanelAt));
  pictures["iInfo"] = writer.Jpeg("iInfo", PaintInfoPanel(backdrop), sitsAt("jpInfo's", kInfoPanelAt));
  return {pictures["iCanvas"], pictures["iLogin"], pictures["iMenu"], pictures["iStartOptions"], pictures["iInfo"]};
}

void WriteButtons(SkinWriter& writer, Pictures& pictures, const Panels& panels) {
  const struct {
    const char* name;
    QString caption;
    ButtonColour colour;
    const QImage& parent;
    const char* parentName;
    QRect place;
  } buttons[] = {
      {"jiConnect", QStringLiteral("ПОДКЛЮЧИТЬСЯ"), ButtonColour::Blue, panels.login, "iLogin", kConnect},
      {"jiRegister", QStringLiteral("РЕГИСТРАЦИЯ"), ButtonColour::Orange, panels.login, "iLogin", kRegister},
      {"jiStartJVM", QStringLiteral("НАЧАТЬ ИГРУ"), ButtonColour::Blue, panels.menu, "iMenu", kStartJvm},
      {"jiSkinUpload", QStringLiteral("ЗАГРУЗИТЬ СКИН"), ButtonColour::Orange, panels.menu, "iMenu", kSkinUpload},
      {"jiUploadCloak", QStringLiteral("ЗАГРУЗИТЬ ПЛАЩ"), ButtonColour::Orange, panels.menu, "iMenu", kUploadCloak},
      {"jiApply", QStringLiteral("СОХРАНИТЬ И ЗАКРЫТЬ"), ButtonColour::Blue, panels.options, "iStartOptions", kApply},
      {"jiInfoClose", QStringLiteral("ЗАКРЫТЬ"), ButtonColour::Orange, panels.info, "iInfo", kInfoClose},
      {"jiBadLoginYes", QStringLiteral("ДА"), ButtonColour::Orange, panels.info, "iInfo", kAnswerYes},
      {"jiBadLoginNo", QStringLiteral("НЕТ"), ButtonColour::Orange, panels.info, "iInfo", kAnswerNo},
      {"jiDownloadYes", QStringLiteral("ДА"), ButtonColour::Orange, panels.info, "iInfo", kAnswerYes},
      {"jiDownloadNo", QStringLiteral("НЕТ"), ButtonColour::Orange, panels.info, "iInfo", kAnswerNo},
  };
  for (const auto& button : buttons) {
    const ButtonPictures made = PaintCaptionButton(button.parent, button.place, button.caption, button.colour);
    const QString name = QString::fromLatin1(button.name);
    const QString where = At(QString::fromLatin1(button.parentName), button.place.topLeft());
    pictures[name] = writer.Jpeg(name, made.normal, where);
    pictures[name + "_hover"] = writer.Jpeg(name + "_hover", made.hover, where + ", pointer over it");
  }
  const struct {
    const char* name;
    TitleSymbol symbol;
    QRect place;
  } titleButtons[] = {{"jiCloseTop", TitleSymbol::Cross, kCloseTop}, {"jiMinimize", TitleSymbol::Dash, kMinimize}};
  for (const auto& button : titleButtons) {
    const ButtonPictures made = PaintTitleButton(panels.canvas, button.place, button.symbol);
    const QString name = QString::fromLatin1(button.name);
    const QString where = At(QStringLiteral("iCanvas"), button.place.topLeft());
    pictures[name] = writer.Jpeg(name, made.normal, where);
    pictures[name + "_hover"] = writer.Jpeg(name + "_hover", made.hover, where + ", pointer over it");
  }
}

void WriteIcons(SkinWriter& writer, Pictures& pictures, const QImage& canvas) {
  const struct {
    const char* name;
    IconKind kind;
    QPoint at;
  } icons[] = {{"jiSiteIcon", IconKind::Site, kSiteIconAt},
               {"jiVKIcon", IconKind::Vk, kVkIconAt},
               {"jiScreenshotsIcon", IconKind::Screenshots, kScreenshotsIconAt},
               {"jiOptionsIcon", IconKind::Options, kOptionsIconAt}};
  for (const auto& icon : icons) {
    const IconPictures made = PaintIcon(canvas, icon.at, icon.kind);
    const QString name = QString::fromLatin1(icon.name);
    const QString where = At(QStringLiteral("iCanvas"), icon.at);
    pictures[name] = writer.Jpeg(name, made.normal, where);
    pictures[name + "_hover"] = writer.Jpeg(name + "_hover", made.hover, where + ", pointer over it");
    if (icon.kind == IconKind::Options) {
      pictures[name + "_pressed"] = writer.Jpeg(name + "_pressed", made.pressed, where + ", pressed");
    }
  }
}

void WriteHeaders(SkinWriter& writer, Pictures& pictures, const QImage& info, const Project& project) {
  const struct {
    const char* name;
    QString caption;
    BarColour colour;
  } headers[] = {
      {"iBadLoginHeader", QStringLiteral("ОШИБКА В НИКЕ ИЛИ ПАРОЛЕ"), BarColour::Red},
      {"iBanHeader", QStringLiteral("ПЕРМАНЕНТНЫЙ БАН"), BarColour::Red},
      {"iDisconnectHeader", QStringLiteral("НЕТ СВЯЗИ С ") + project.domain.toUpper(), BarColour::Red},
      {"iInitErrorHeader", QStringLiteral("ОШИБКА ИНИЦИАЛИЗАЦИИ"), BarColour::Red},
      {"iLoadHeader", QStringLiteral("ЗАГРУЗКА И ОБНОВЛЕНИЕ"), BarColour::Blue},
  };
  for (const auto& header : headers) {
    const QString name = QString::fromLatin1(header.name);
    pictures[name] = writer.Jpeg(name, PaintHeader(info, header.caption, header.colour),
                                 QStringLiteral("copied into iInfoHeader, ") + At("iInfo", kInfoHeader.topLeft()));
  }
}

void WriteBitmaps(SkinWriter& writer, Pictures& pictures, const Panels& panels) {
  pictures["scbPasswordSave"] = PaintCheckMark(panels.login);
  writer.Bitmap("scbPasswordSave", pictures["scbPasswordSave"], At("iLogin", kPasswordSaveMark.topLeft()));
  const auto wait = PaintWaitFrames(panels.canvas, kWaitAnimation);
  const auto download = PaintWaitFrames(panels.info, kDownloadAnimation);
  for (int frame = 0; frame < 3; ++frame) {
    const QString waitName = QStringLiteral("jilWait_%1").arg(frame);
    const QString downloadName = QStringLiteral("jilWaitDownload_%1").arg(frame);
    pictures[waitName] = wait[frame];
    pictures[downloadName] = download[frame];
    writer.Bitmap(waitName, wait[frame],
                  QStringLiteral("frame %1 of jbaWait, ").arg(frame) + At("iCanvas", kWaitAnimation.topLeft()));
    writer.Bitmap(downloadName, download[frame],
                  QStringLiteral("frame %1 of jbaWaitDownload, ").arg(frame) +
                      At("iInfo", kDownloadAnimation.topLeft()));
  }
}

std::vector<CursorPicture> WriteCursors(SkinWriter& writer) {
  const std::vector<CursorPicture> cursors = PaintCursors();
  QString hotspots = QStringLiteral("# cursor name, hotspot x, hotspot y (pixels from the top left)\n");
  const char* uses[] = {"cursor 336: everything that drags the window", "cursor 337: the two edits",
                        "cursor 338: image buttons, click areas, lists, plain panels"};
  for (std::size_t i = 0; i < cursors.size(); ++i) {
    writer.Png("cursors/" + cursors[i].name + ".png", cursors[i].image,
               QStringLiteral("%1; hotspot %2,%3").arg(uses[i]).arg(cursors[i].hotspot.x()).arg(cursors[i].hotspot.y()));
    hotspots += QStringLiteral("%1 %2 %3\n").arg(cursors[i].name).arg(cursors[i].hotspot.x()).arg(cursors[i].hotspot.y());
  }
  writer.Text("cursors/hotspots.txt", hotspots, "the cursors' hotspots");
  return cursors;
}

QImage WriteAppIcons(SkinWriter& writer, const Project& project) {
  const QString letter = project.name.left(1);
  const QImage large = PaintAppIcon(256, letter);
  writer.Png("icon/brindlevale-256.png", large, "the program's icon");
  writer.Png("icon/brindlevale-48.png", PaintAppIcon(48, letter), "the program's icon, small");
  return large;
}

void WriteInstallerPicture(SkinWriter& writer, const Project& project) {
  writer.BitmapFile("installer/brindlevale-wizard.bmp", PaintInstallerPicture(project.name),
                    "the Windows installer's welcome and finish pages, on their left");
}

// skin/painted-for.txt: the deployment values the pictures show, in the
// deployment file's form. The build refuses a deployment with other values.
void WritePaintedFor(SkinWriter& writer, const Project& project) {
  QString domain = project.domain;
  domain.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
  writer.Text(QStringLiteral("skin/painted-for.txt"),
              QStringLiteral("# The deployment values these pictures were painted from (scripts/make-skin).\n"
                             "# The build refuses a deployment that holds other values.\n"
                             "project.domain = \"%1\"\n")
                  .arg(domain),
              QStringLiteral("the deployment values the pictures show; the build checks them"));
}

const char* const kCatalogueIntroduction =
    "# The launcher's skin\n"
    "\n"
    "Made by `tools/skingen` (run `scripts/make-skin`); do not edit by hand. Paths are relative to `assets/`.\n"
    "\n"
    "- Every picture is an opaque rectangle of its control's size. Buttons, icons, headers, the tick and\n"
    "  the animation frames hold, around their rounded shapes, the exact picture they lie on (cut from\n"
    "  their parent at their place), so they need no transparency: place them at their places.\n"
    "- Panel backgrounds are the landscape under the panel, blurred and whitened, with rounded corners\n"
    "  showing the landscape unchanged.\n"
    "- No picture holds a pure red pixel (RGB 255,0,0, the window's colour key), checked after\n"
    "  decoding each JPEG with libjpeg's three decoders.\n"
    "- JPEGs: quality 92, baseline, no chroma subsampling. Bitmaps: 24 bits a pixel.\n"
    "- `<control>_hover` is the picture while the pointer is over it; `jiOptionsIcon_pressed` the\n"
    "  options icon while pressed; `jilWait_N` and `jilWaitDownload_N` the frames, played in order.\n"
    "- Header pictures are copied into `iInfoHeader` (at 15,17 on jpInfo); the options panel's title\n"
    "  bar is part of `iStartOptions` itself.\n"
    "- `docs/skin-preview.png` shows the pictures put together as the window places them.\n";

int Run(const Options& options) {
  LoadSkinFonts(options.fonts);
  const Project project = ReadProject(options.deployment);
  SkinWriter writer(options.assets);
  Pictures pictures;
  const Panels panels = WriteBackgrounds(writer, pictures, PaintBackdrop(project.name));
  WriteButtons(writer, pictures, panels);
  WriteIcons(writer, pictures, panels.canvas);
  WriteHeaders(writer, pictures, panels.info, project);
  WriteBitmaps(writer, pictures, panels);
  const std::vector<CursorPicture> cursors = WriteCursors(writer);
  const QImage icon = WriteAppIcons(writer, project);
  WriteInstallerPicture(writer, project);
  WritePaintedFor(writer, project);
  writer.WriteCatalogue(QString::fromUtf8(kCatalogueIntroduction));
  if (!options.preview.isEmpty()) {
    const QImage sheet = PaintPreview(pictures, cursors, icon, project.notices);
    if (!sheet.save(options.preview, "PNG", 0)) {  // 0: the smallest file
      std::fprintf(stderr, "cannot write %s\n", qPrintable(options.preview));
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace brv::skingen

int main(int argc, char** argv) {
  // Pictures only: no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    return brv::skingen::Run(brv::skingen::ParseOptions(app));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brindlevale-skingen: %s\n", error.what());
    return 1;
  }
}
