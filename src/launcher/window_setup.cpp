#include "launcher/window_setup.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>

#include "platform/sound.h"

namespace brv::launcher {

WindowSetup CompletedSetup(WindowSetup setup) {
  if (!setup.endProgram) setup.endProgram = [] { std::_Exit(0); };
  if (!setup.openLink) {
    // xdg-open with the link as its one argument: no shell ever reads the
    // link. A link that cannot be opened is ignored.
    setup.openLink = [](const std::string& link) {
      QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(link)});
    };
  }
  if (!setup.playSound) setup.playSound = [](std::string_view name) { platform::PlayResourceSound(name); };
  return setup;
}

}  // namespace brv::launcher
