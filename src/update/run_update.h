#pragma once
// The update pass that every updater runs: fetch the manifest, check each listed
// file against its digest, fetch what is missing or different, hold the marked
// files.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "clients/game_client.h"
#include "common/host.h"
#include "deployment/deployment.h"
#include "update/download.h"
#include "update/download_file_name.h"
#include "update/held_files.h"
#include "update/manifest.h"
#include "update/update_host.h"

namespace brv::update {

// State shared by the updaters of one run of the launcher. Only one updater
// runs at a time: the held files are touched by that updater alone.
struct UpdateState {
  DownloadFileName downloadFileName;
  HeldFiles held;
  // Updater threads started and not yet ended. Only the owner of this state
  // reads it (to know when nothing refers to it any more); no updater waits
  // for another.
  std::atomic<int> runningUpdaters{0};
};

// What the updaters share for the whole run of the launcher; the window owns
// every part of it.
struct UpdateContext {
  const deployment::Deployment& deployment;
  UpdateHost& host;
  Host& messages;
  DownloadClient& download;
  UpdateState& state;
};

// The constants of one updater.
struct UpdaterConstants {
  std::string manifestName;  // "rudida", ..., "runtime_x64"
  clients::UrlVariant variant = clients::UrlVariant::Plain;
  bool is64Bit = true;                       // for the runtime variant
  const std::string* checkNotice = nullptr;  // an EncipheredText of the deployment
  // What DownloadFileName says while a file is fetched (FetchText).
  std::vector<clients::FetchLabel> fetchLabels;
};

// A file that the check found missing or different: what the fetch needs.
struct FileToFetch {
  std::string manifestPath;
  std::string digest;  // the manifest's
  std::string url;
  std::string folder;  // its folder in the data folder (ParentFolderOf the local path)
  std::string name;    // its entry name there
  std::string label;   // the DownloadFileName shown while it is fetched
  bool absent = false;  // nothing stood at name
};

// A marked file to hold, once the fetch of the file it waits for (if any) is
// over: holds are made in the manifest's order.
struct HoldStep {
  std::string folder;
  std::string name;
  std::optional<std::size_t> afterFetch;  // the index in the list of files to fetch
};

// What the check of the manifest's pairs gives: the files to fetch, in the
// manifest's order, and the holds.
struct CheckResult {
  std::vector<FileToFetch> files;
  std::vector<HoldStep> holds;
  bool success = true;  // false when a pair failed already (refused path, unreadable file)
};

// The check: walks the pairs of lines in order; a refused path or a local
// file that cannot be read runs the failure step (DownloadFileName emptied
// first); a file that is not current goes on the list. Reads no network.
CheckResult CheckPairs(UpdateContext& context, const UpdaterConstants& updater, const std::vector<std::string>& lines);

// A client's updater (TUpdateThreadRudida, TUpdateThreadDoduv...): the
// client's manifest, address variant and fetch labels, the clients' check
// notice.
UpdaterConstants ClientUpdater(const deployment::Deployment& deployment, const clients::GameClient& client);

// The runtime's updater (TUpdateThreadRuntime): the manifest "runtime_x64"
// or "runtime_x86" by is64Bit, the runtime address variant, the runtime's
// check notice, no fetch labels.
UpdaterConstants RuntimeUpdater(const deployment::Deployment& deployment, bool is64Bit);

// The update pass: fetches the manifest, shows the check phase, then checks
// each pair and fetches what is missing or different, holding the marked
// files. Gives true when every transfer succeeded. Failures run the window's
// FailureStep; the pass goes on. Throws ProgramEnd when the manifest copy
// cannot be read and PacketError when its envelope is damaged.
bool RunUpdatePass(UpdateContext& context, const UpdaterConstants& updater);

// The text after the last "\" of a manifest path.
std::string FileNamePart(const std::string& manifestPath);

// The DownloadFileName set before the file at manifestPath is fetched
// (Windows-1251): the text of the first label whose part the path contains,
// else the path's FileNamePart.
std::string FetchText(const std::vector<clients::FetchLabel>& labels, const std::string& manifestPath);

// The deployment's held-file markers, deciphered.
std::vector<std::string> HeldFileMarkers(const deployment::Deployment& deployment);

// True when manifestPath contains one of the (deciphered) markers.
bool IsHeldPath(const std::vector<std::string>& markers, const std::string& manifestPath);

}  // namespace brv::update
