// brindlevale-screenshots.exe OUTPUT_FOLDER: shows the Windows window in each
// of its states, as the Linux program of the same name does, and writes what
// the screen shows of it (with a dropped-down list, which is a window of its
// own) to one PNG per state (scripts/screenshots-windows runs it under Wine).
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/owner_drawn_list.h"
#include "win32/win32_window.h"
#include "window/window.h"

namespace {

using brv::window::TfrmBrindlevaleLauncher;

// Releases a COM object when it goes away.
template <class T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// The screen's pixels in area, top row first, 32-bit BGRx.
std::vector<BYTE> ScreenPixels(const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  GdiFlush();
  std::vector<BYTE> pixels(static_cast<const BYTE*>(bits), static_cast<const BYTE*>(bits) + width * height * 4);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool SavePng(const std::wstring& path, int width, int height, std::vector<BYTE>& pixels) {
  Com<IWICImagingFactory> factory;
  Com<IWICStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory.p))) &&
         SUCCEEDED(factory->CreateStream(&stream)) &&
         SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
         format == GUID_WICPixelFormat32bppBGR &&
         SUCCEEDED(frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()), pixels.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

class Shooter {
 public:
  Shooter(brv::win32::Win32Window& window, std::wstring folder) : window_(window), folder_(std::move(folder)) {}

  void Save(const wchar_t* name) {
    // The window's drawing reaches the display a moment after it is made.
    for (int round = 0; round < 3; ++round) {
      window_.ProcessPendingEvents();
      window_.RepaintNow();
      GdiFlush();
      Sleep(150);
    }
    window_.ProcessPendingEvents();
    RECT area;
    GetWindowRect(window_.Handle(), &area);
    std::vector<BYTE> pixels = ScreenPixels(area);
    const std::wstring path = folder_ + L"\\" + name + L".png";
    if (!SavePng(path, area.right - area.left, area.bottom - area.top, pixels)) {
      std::fwprintf(stderr, L"brindlevale-screenshots: cannot write %ls\n", path.c_str());
      std::exit(1);
    }
    std::wprintf(L"%ls\n", path.c_str());
  }

 private:
  brv::win32::Win32Window& window_;
  std::wstring folder_;
};

void HidePanels(TfrmBrindlevaleLauncher& window) {
  for (brv::window::Panel* panel : {window.jpLogin, window.jpMenu, window.jpInfo, window.jpStartOptions}) panel->Hide();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fwprintf(stderr, L"usage: brindlevale-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  SetEnvironmentVariableW(L"ProgramFiles(x86)", nullptr);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  CreateDirectoryW(argv[1], nullptr);

  brv::win32::Win32Window toolkit;
  brv::window::WindowSetup setup;
  setup.endProgram = [] {};
  setup.openLink = [](const std::string&) {};
  setup.playSound = [](std::string_view) {};
  TfrmBrindlevaleLauncher window(toolkit, std::move(setup));
  window.Show();
  window.tAnimation->Stop();  // no service here
  Shooter shoot(toolkit, argv[1]);

  shoot.Save(L"01-start");

  window.ShowLoginPanel();
  window.jeUser->SetText("Игрок");
  window.jePassword->SetText("пароль");
  window.scbPasswordSave->Show();
  shoot.Save(L"02-login");
  window.scbPasswordSave->Hide();
  window.jeUser->SetText("");
  window.jePassword->SetText("");
  shoot.Save(L"03-login-empty");

  HidePanels(window);
  shoot.Save(L"04-waiting");

  window.ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  shoot.Save(L"05-menu");
  window.cbServerGroup->Select(2);
  window.pServerGroupPlaceHolder->SetCaption(" Doreda [1.7.10]");
  window.jlArchitectWarning->Show();
  shoot.Save(L"06-menu-64-bit-warning");
  window.jlArchitectWarning->Hide();
  window.cbServerGroup->DropDown(window.DropPlaceOf(*window.cbServerGroup, *window.jpMenu));
  shoot.Save(L"07-menu-client-list");
  brv::win32::OwnerDrawnList::CloseDroppedList();

  for (const char* entry : {"512 Мегабайт", "768 Мегабайт", "1 Гигабайт", "2 Гигабайта", "3 Гигабайта", "4 Гигабайта"})
    window.cbMemory->AddEntry(entry);
  window.cbMemory->Select(3);
  window.pMemoryPlaceHolder->SetCaption(" Память: 2 Гигабайта");
  window.jpStartOptions->Show();
  shoot.Save(L"08-options");
  window.cbMemory->DropDown(window.DropPlaceOf(*window.cbMemory, *window.jpStartOptions));
  shoot.Save(L"09-options-memory-list");
  brv::win32::OwnerDrawnList::CloseDroppedList();

  const wchar_t* const stateNames[] = {L"bad-login", L"banned", L"no-connection", L"init-error", L"loading", L"outdated"};
  for (int state = 1; state <= 6; ++state) {
    window.ShowScreen(static_cast<brv::LauncherScreen>(state));
    shoot.Save((L"1" + std::to_wstring(state - 1) + L"-screen-" + stateNames[state - 1]).c_str());
  }

  window.ShowScreen(brv::ScreenLoading);
  window.DownloadFileName() = "minecraft.jar";
  window.IdHTTPDownloadFileWorkBegin(1000);
  window.IdHTTPDownloadFileWork(420);
  shoot.Save(L"16-loading-file");
  window.DownloadFileName() = "config\\forge.cfg";
  window.IdHTTPDownloadFileWork(870);
  shoot.Save(L"17-loading-settings");
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down: nothing needs it
}
