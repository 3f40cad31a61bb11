#pragma once
// The whole update pass that both toolkits' screenshot programs show on the
// loading screen, so that the two pictures show the same moment.
#include <chrono>
#include <cstddef>

#include "update/update_host.h"

namespace brv::window {

// A pass over eight connections, 8.6 seconds in by the window's clock (now,
// which the window's setup reads): 120 of its 400 files fetched, eight under
// way, the game's archive begun last.
inline void ReportScreenshotPass(update::UpdateHost& host, std::chrono::steady_clock::time_point& now) {
  host.PassBegin(400, 8);
  for (std::size_t file = 0; file < 128; ++file) {
    const bool over = file < 120;
    host.PassTransferBegin(file, over ? 250'000 : 2'000'000, 0, file == 127 ? "minecraft.jar" : "mods\\mod.jar");
    host.PassTransferProgress(file, over ? 250'000 : 650'000);
    if (over) host.PassTransferEnd(file, true);
  }
  now += std::chrono::milliseconds(8600);
}

}  // namespace brv::window
