#pragma once
// The update pass that every updater runs: fetch the manifest, check each listed
// file against its digest, fetch what is missing or different, hold the marked
// files.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/deployment.h"
#include "common/host.h"
#include "update/download.h"
#include "update/held_files.h"
#include "update/manifest.h"
#include "update/update_host.h"

namespace brv::update {

// State shared by the updaters of one run of the launcher. Written by the
// running updater between transfers and read by the window inside the blocking
// calls, so it needs no lock.
struct UpdateState {
  // What the download label shows while a file is fetched (Windows-1251).
  std::string downloadFileName;
  HeldFiles held;
  // Updater threads started and not yet ended. Only the owner of this state
  // reads it (to know when nothing refers to it any more); no updater waits
  // for another.
  std::atomic<int> runningUpdaters{0};
};

// What the updaters share for the whole run of the launcher; the window owns
// every part of it.
struct UpdateContext {
  const Deployment& deployment;
  UpdateHost& host;
  Host& messages;
  DownloadClient& download;
  UpdateState& state;
};

// The constants of one updater.
struct UpdaterConstants {
  std::string manifestName;  // "rudida", ..., "runtime_x64"
  UrlVariant variant = UrlVariant::Plain;
  bool is64Bit = true;             // for the runtime variant
  const std::string* checkNotice;  // an EncipheredText of the deployment
  // The DownloadFileName set before a file of manifest path P is fetched.
  std::function<std::string(const std::string& manifestPath)> fetchText;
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

// Steps 3 to 6 of an update: the manifest, the check phase and the pass over
// the pairs. Gives true when every transfer succeeded. Failures run the
// window's FailureStep; the pass goes on. Throws ProgramEnd when the manifest
// copy cannot be read and PacketError when its envelope is damaged.
bool RunUpdatePass(UpdateContext& context, const UpdaterConstants& updater);

// The text after the last "\" of a manifest path.
std::string FileNamePart(const std::string& manifestPath);

// The deployment's held-file markers, deciphered.
std::vector<std::string> HeldFileMarkers(const Deployment& deployment);

// True when manifestPath contains one of the (deciphered) markers.
bool IsHeldPath(const std::vector<std::string>& markers, const std::string& manifestPath);

}  // namespace brv::update
