#pragma once
// The launcher's one window, TfrmBrindlevaleLauncher, in plain C++ over the
// control interfaces of controls.h: a borderless, skinned 854 x 480 window
// with four panels (login, game menu, memory options, information) shown in
// turn. It owns every control under the name the launcher gives it, the
// control table, the screen switch, the start-up sequence, the timers, the
// handlers of the login panel, the game menu and the options panel and the
// progress display, and it is the window through which the core reaches the
// user (message boxes, screens, the login thread, the updaters, the game
// start). A toolkit (Qt, Win32) only draws its controls and delivers events.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "account/session.h"
#include "account/upload.h"
#include "account/window_calls.h"
#include "codec/identity.h"
#include "common/host.h"
#include "common/screen.h"
#include "update/download.h"
#include "update/game_start.h"
#include "update/run_update.h"
#include "update/update_host.h"
#include "window/progress_relay.h"
#include "window/toolkit.h"
#include "window/window_setup.h"

namespace brv::window {

class TfrmBrindlevaleLauncher : public Host,
                                public account::AuthWindow,
                                public update::UpdateHost,
                                public update::GameStartWindow {
 public:
  // Makes every control through toolkit (which must outlive the window) and
  // runs FormCreate.
  TfrmBrindlevaleLauncher(Toolkit& toolkit, WindowSetup setup = {});
  ~TfrmBrindlevaleLauncher() override;

  static constexpr int kWidth = 854;
  static constexpr int kHeight = 480;
  // What the error report shows for an error that carries no message for the
  // player (PlayerMessageError).
  static constexpr const char* kUnexpectedErrorMessage = "Произошла непредвиденная ошибка.";

  // "Лаунчер игрового проекта " + the project's domain (UTF-8): the title of
  // every message box. (The task bar's title of the window is the domain.)
  const std::string& Caption() const { return caption_; }

  // Centres the window on its screen and shows it; the first showing runs
  // FormShow. The place is set before the window appears, so the window
  // system never has to be asked afterwards where the window went.
  void Show();

  // Host: a modal message box over the window ("\r" is a line break); from a
  // worker it blocks the worker until the user has closed it.
  void ShowMessage(const std::string& utf8Text) override;

  // The screen switch: shows the information panel in state (1 to 6); any
  // other number ends the program. From a worker it runs on the window's
  // thread while the worker waits.
  void ShowScreen(LauncherScreen state) override;

  // The login thread's calls (each blocks the login thread until done).
  void ShowBalanceAndMenu(const std::string& utf8Balance) override;
  void StartIconsTimer() override;
  // The end of the program asked for by a worker (the login thread or an
  // updater; WorkerEnd): the message "Ошибка формирования пакета!" first when
  // withPacketErrorMessage, then the end on the window's thread. The worker
  // never goes on: where the end is only recorded (tests), it waits in this
  // call for ever. (The window's own thread ends through EndNow.)
  [[noreturn]] void EndProgram(bool withPacketErrorMessage) override;

  // An updater's steps (update::UpdateHost); each runs on the window's thread
  // while the updater waits, after the progress reports before it, and an
  // error raised there is raised again on the updater's thread.
  void LoadingStep() override;
  void CheckPhaseStep(const std::string& notice) override;
  void FailureStep() override;
  void LaunchStep(const clients::GameClient& client) override;
  void DoneStep() override;
  // Transfer reports from an updater: kept for the window's thread, which
  // shows them at its next progress frame; the updater does not wait. On the
  // window's thread they are shown at once.
  void TransferBegin(std::int64_t total) override;
  void TransferProgress(std::int64_t count, const std::string& downloadFileName) override;
  // The whole pass's reports: kept like the transfer reports. Over more than
  // one connection the bar shows the whole pass and the label names the file
  // that began most recently; with one, the bar and the label follow each
  // transfer as above. Either way jlDownloadProgress, below the label, counts
  // the files and megabytes of the pass, the speed and the time left.
  void PassBegin(std::size_t files, int connections) override;
  void PassTransferBegin(std::size_t file, std::int64_t total, std::int64_t resumed,
                         const std::string& downloadFileName) override;
  void PassTransferProgress(std::size_t file, std::int64_t count) override;
  void PassTransferEnd(std::size_t file, bool ok) override;
  void PassEnd() override;

  // What the game start does to the window (update::GameStartWindow).
  void HideInfoPanel() override;
  void HideWindow() override;
  void EnableHandOffTimer() override;
  update::TransferObserver& Progress() override { return progress_; }

  // Starts the updater of the client whose list entry is selected in
  // cbServerGroup (clients::ClientAtListIndex); none when no entry is
  // selected. The runtime updater's last step calls it on the window's thread.
  void StartClientUpdater();

  // The end of the start-up sequence when the launcher is current: the login
  // panel at 247,84 with the keyboard in one of its fields, the four icons
  // and the waiting indicator.
  void ShowLoginPanel();

  // Progress of a transfer of the download client (on the window's thread).
  // The bar, the label and the busy indicator change at each report; the
  // window is repainted at once and its pending events handled at most once
  // per kProgressFrameMs, so that a transfer of many small reports stays fast
  // and the window stays alive while its own thread transfers.
  void IdHTTPDownloadFileWorkBegin(std::int64_t total);
  void IdHTTPDownloadFileWork(std::int64_t count, const std::string& downloadFileName);
  // The same with the DownloadFileName of the window's update state.
  void IdHTTPDownloadFileWork(std::int64_t count) { IdHTTPDownloadFileWork(count, DownloadFileName().Get()); }
  static constexpr int kProgressFrameMs = 25;
  // How many times the progress display repainted the window (for tests and
  // measurements).
  std::int64_t ProgressRepaints() const { return progressRepaints_; }
  // DownloadFileName: what the download label names (Windows-1251); the
  // updaters set it before each transfer.
  update::DownloadFileName& DownloadFileName() { return updateState_.downloadFileName; }
  // What the updaters of this run share (DownloadFileName, the held files).
  update::UpdateState& UpdateState() { return updateState_; }
  // The download client of the updaters.
  update::DownloadClient& IdHTTPDownloadFile() { return downloadClient_; }

  // Window state that other parts read.
  bool OutdatedQuestionShown() const { return outdatedQuestionShown_; }
  bool SettingsLoading() const { return settingsLoading_; }
  const codec::MachineIdentity& Identity() const { return identity_; }
  const account::Session& Session() const { return session_; }
  int SelectedGroup() const { return selectedGroup_; }
  int MemoryChoice() const { return memoryChoice_; }
  int InitialMemoryMb() const { return initialMemoryMb_; }
  int MaximumMemoryMb() const { return maximumMemoryMb_; }
  // Updaters started by this window that have not ended yet.
  int RunningUpdaters() const { return updateState_.runningUpdaters.load(); }

  // Brings the window forward for a second start of the launcher: restored,
  // shown, raised and activated; a hidden window (the game has been started)
  // stays hidden.
  void ComeForward();

  // Where a list drops down (window coordinates): right under its closed
  // part, at its left edge.
  Point DropPlaceOf(const OwnerDrawnList& list, const Panel& panel) const;
  // Where the skin and cloak dialogs start: the user's pictures folder when
  // it exists, else the home folder.
  std::string UploadStartFolder() const;

 private:
  // Building the controls from the control table (window_build.cpp).
  void BuildWindow();
  void BuildLoginPanel();
  void BuildMenuPanel();
  void BuildInfoPanel();
  void BuildOptionsPanel();
  void BuildTimers();
  ControlDesign Design(const char* name, Rect place, bool shown, SkinCursor cursor, bool drags = false);
  Picture& AddPicture(Panel* parent, const char* name, Rect place, bool shown = true, bool drags = true);
  ImageButton& AddImageButton(Panel* parent, const char* name, Rect place, std::function<void()> onClick,
                              bool shown = true);
  ShadowLabel& AddLabel(Panel* parent, const char* name, Rect place, const std::string& text, Colour colour,
                        bool wordWrap, bool shown = true);
  ClickArea& AddClickArea(Panel* parent, const char* name, Rect place, std::function<void()> onClick);
  Edit& AddEdit(Panel* parent, const char* name, Rect place, int maxLength, const std::string& mask,
                std::function<void()> onClick);
  OwnerDrawnList& AddList(Panel* parent, const char* name, Rect place, std::vector<std::string> entries,
                          std::function<void(int)> onChange);
  PlainPanel& AddPlainPanel(Panel* parent, const char* name, Rect place, const std::string& caption,
                            std::function<void()> onClick);

  // Creation, first showing and closing (window_startup.cpp).
  void FormCreate();
  void FormShow();
  void FormClose();
  bool LoadSettings();
  void UpdateArchitectWarning(bool is64Bit);
  // Moving the window: any mouse-down on a control that carries the skin's
  // background.
  void DragFormMouseDown();

  // Timers (window_startup.cpp).
  void tAnimationTimer();
  void tBalanceTimer();
  void tIconsTimer();
  void ttPCTimer();

  // Login panel and title buttons (window_login.cpp).
  void jiConnectClick();
  void jiRegisterClick();
  void lSavePasswordPlaceHolderClick();
  void jeUserChange();
  void jiBadLoginYesClick();
  void jiBadLoginNoClick();
  void jiCloseTopClick();
  void jiMinimizeClick();
  // The keyboard focus for a login panel just shown.
  void FocusLoginField();
  bool SaveSettings();
  void OpenLink(const std::string& encipheredLink);
  void PlayClickSound();

  // The game menu and the options panel (window_menu.cpp).
  void pServerGroupPlaceHolderClick();
  void cbServerGroupChange(int index);
  void jiOptionsIconMouseDown();
  void pMemoryPlaceHolderClick();
  void cbMemoryChange(int index);
  void jiApplyClick();
  void DropDownList(OwnerDrawnList& list, const Panel& panel);
  // The faces over the two lists: the entry's text after a blank, the memory
  // entry's after " Память: ".
  void ShowClientEntry(int group);
  void ShowMemoryEntry(int choice);
  // InitialMemoryMb and MaximumMemoryMb from the memory table for MemoryChoice, uncapped.
  void TakeTableHeapSizes();

  // The start button, the updaters and the progress display (window_updates.cpp).
  void jiStartJVMClick();
  update::UpdateContext UpdaterContext();
  // Runs action on the window's thread for a worker that waits, after the
  // progress reports that came before it; an error it raises is raised again
  // on the worker.
  void ForWorker(const std::function<void()>& action);
  // Shows the reports the relay holds (the progress frame's tick).
  void ShowRelayedProgress();
  void ShowWork(std::int64_t count, const std::string& downloadFileName);
  // The label and the busy indicator for what is fetched (Windows-1251).
  void ShowFileName(const std::string& downloadFileName);
  // What the relay holds of the whole pass; true when something changed.
  bool ShowPass(const ProgressRelay::PassView& pass);
  void RepaintAtMostOncePerFrame();

  // Links, the screenshots folder, the outdated-launcher answers and the
  // uploads (window_links.cpp).
  void jiSiteIconClick();
  void jiVKIconClick();
  void jiScreenshotsIconClick();
  void jiDownloadYesClick();
  void jiDownloadNoClick();
  void jiSkinUploadClick();
  void jiUploadCloakClick();
  void UploadChosenImage(FileDialog& dialog, account::ImageKind kind);

  // The screen switch's steps (window_screens.cpp).
  void ShowScreenNumber(int state);

  // Calls and errors (window_calls.cpp).
  bool LauncherIsCurrent();
  void NetworkIntegrityCheck();
  // Whether Guarded shows an error it does not handle otherwise.
  enum class ErrorReport { Shown, Silent };
  // Runs action; turns the launcher's ends (ProgramEnd, PacketError) and any
  // other error into what the launcher does with them. Gives false when the
  // action did not complete.
  bool Guarded(const std::function<void()>& action, ErrorReport report = ErrorReport::Shown);
  // An error the launcher does not handle: shown unless one is shown already.
  void ReportError(const std::string& utf8Text);
  void EndNow();

 public:
  // The controls, under the names the launcher gives them.
  // On the window.
  Picture* iCanvas = nullptr;
  ClickArea* lDragFormPlace = nullptr;
  ImageButton* jiCloseTop = nullptr;
  ImageButton* jiMinimize = nullptr;
  ImageButton* jiSiteIcon = nullptr;
  ImageButton* jiVKIcon = nullptr;
  ImageButton* jiOptionsIcon = nullptr;
  ImageButton* jiScreenshotsIcon = nullptr;
  Picture* iBadLoginHeader = nullptr;
  Picture* iBanHeader = nullptr;
  Picture* iInitErrorHeader = nullptr;
  Picture* iLoadHeader = nullptr;
  Picture* iDisconnectHeader = nullptr;
  FrameAnimation* jbaWait = nullptr;
  Panel* jpLogin = nullptr;
  Panel* jpMenu = nullptr;
  Panel* jpInfo = nullptr;
  Panel* jpStartOptions = nullptr;
  Timer* tAnimation = nullptr;
  Timer* tBalance = nullptr;
  Timer* tIcons = nullptr;
  Timer* ttPC = nullptr;
  FileDialog* odSkins = nullptr;
  FileDialog* odCloaks = nullptr;
  // On the login panel.
  Picture* iLogin = nullptr;
  ImageButton* jiConnect = nullptr;
  ImageButton* jiRegister = nullptr;
  ShadowLabel* jlPasswordSave = nullptr;
  Picture* scbPasswordSave = nullptr;
  ClickArea* lSavePasswordPlaceHolder = nullptr;
  Edit* jeUser = nullptr;
  Edit* jePassword = nullptr;
  // On the game menu.
  Picture* iMenu = nullptr;
  ShadowLabel* rlBalance = nullptr;
  ImageButton* jiStartJVM = nullptr;
  ImageButton* jiSkinUpload = nullptr;
  ImageButton* jiUploadCloak = nullptr;
  ClickArea* lServerGroupPlaceHolder = nullptr;
  ShadowLabel* jlArchitectWarning = nullptr;
  OwnerDrawnList* cbServerGroup = nullptr;
  PlainPanel* pServerGroupPlaceHolder = nullptr;
  // On the information panel.
  Picture* iInfo = nullptr;
  ShadowLabel* jlDownloadFileName = nullptr;
  ShadowLabel* jlInfo = nullptr;
  Picture* iInfoHeader = nullptr;
  ImageButton* jiInfoClose = nullptr;
  Shape* sLoad = nullptr;
  ImageButton* jiDownloadYes = nullptr;
  ImageButton* jiDownloadNo = nullptr;
  ImageButton* jiBadLoginYes = nullptr;
  ImageButton* jiBadLoginNo = nullptr;
  FrameAnimation* jbaWaitDownload = nullptr;
  ProgressBar* jgpbLoad = nullptr;
  ShadowLabel* jlDownloadProgress = nullptr;
  // On the memory options panel.
  Picture* iStartOptions = nullptr;
  ImageButton* jiApply = nullptr;
  ShadowLabel* jlMemoryDesc = nullptr;
  ShadowLabel* JvLabel2 = nullptr;
  ShadowLabel* JvLabel3 = nullptr;
  ClickArea* lMemoryPlaceHolder = nullptr;
  OwnerDrawnList* cbMemory = nullptr;
  PlainPanel* pMemoryPlaceHolder = nullptr;
  // The progress display's frame: shows the updaters' relayed reports.
  Timer* tProgressFrame = nullptr;

 private:
  Toolkit& toolkit_;
  WindowSystem& system_;
  WindowSetup setup_;
  const deployment::Deployment& deployment_;
  std::string caption_;

  bool formShown_ = false;
  bool settingsLoading_ = false;
  bool outdatedQuestionShown_ = false;
  bool reportingError_ = false;
  bool handOffFailed_ = false;  // a hand-off write has failed (and been reported)

  codec::MachineIdentity identity_;
  std::string publishedDigest_;  // PublishedLauncherDigest
  account::Session session_;
  update::UpdateState updateState_;
  update::DownloadClient downloadClient_;
  // The download client's reports of the option files that the game start
  // fetches on the window's thread.
  class ProgressHandlers : public update::TransferObserver {
   public:
    explicit ProgressHandlers(TfrmBrindlevaleLauncher& window) : window_(window) {}
    void WorkBegin(std::int64_t total) override { window_.IdHTTPDownloadFileWorkBegin(total); }
    void Work(std::int64_t count) override { window_.IdHTTPDownloadFileWork(count); }

   private:
    TfrmBrindlevaleLauncher& window_;
  } progress_{*this};
  ProgressRelay relay_;
  std::optional<std::chrono::steady_clock::time_point> lastProgressRepaint_;
  std::int64_t progressRepaints_ = 0;
  // What the window last showed of the whole pass.
  std::uint64_t shownPass_ = 0;
  std::uint64_t shownPassReports_ = 0;
  std::uint64_t shownTransfersBegun_ = 0;
  int selectedGroup_ = 0;
  int memoryChoice_ = 1;
  int initialMemoryMb_ = 256;
  int maximumMemoryMb_ = 768;
};

}  // namespace brv::window
