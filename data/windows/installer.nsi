; The per-user installer of the Brindlevale launcher for Windows (NSIS 3,
; 32-bit, so that it runs on 32-bit and 64-bit Windows alike; Russian).
; scripts/build-windows runs it:
;
;   makensis -DPROGRAM=brindlevale.exe -DVERSION=13.0.4.63 -DOUTFILE=brindlevale-setup.exe
;            [-DICON=brindlevale.ico] [-DSIGN=sign-command] installer.nsi
;
; It needs no administrator rights: the program goes into the user's programs
; folder (%LOCALAPPDATA%\Programs\Brindlevale), the shortcuts into the user's
; Start menu and desktop, the uninstaller into the user's list of installed
; programs (HKCU). Installing over an earlier version replaces it in place.
; The uninstaller removes the program, its shortcuts and its entry, and keeps
; the player's data folder (%APPDATA%\.brindlevale: settings, game clients,
; screenshots) unless the player ticks "Настройки и файлы игр" on its
; components page, or a silent uninstall is given /REMOVEDATA.

Unicode true
Target x86-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef PROGRAM | VERSION | OUTFILE
  !error "give -DPROGRAM=, -DVERSION= and -DOUTFILE="
!endif

; The wizard's texts put the name into Russian phrases that decline it
; ("мастер установки ...", "Установка ... выполнена"): the project's name
; alone reads well in every one of them. The nominative "Лаунчер Brindlevale"
; names the program where it stands alone (shortcuts, installed programs).
!define PRODUCT "Brindlevale"
!define DISPLAY_NAME "Лаунчер Brindlevale"
!define EXE "brindlevale.exe"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "Brindlevale.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlevale"
!define WINDOW_CLASS "TfrmBrindlevaleLauncher"

Name "${PRODUCT}"
Caption "${DISPLAY_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An earlier installation is replaced where it is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${PRODUCT} ${VERSION}"

!ifdef SIGN
  ; The uninstaller is signed inside the installer, before it is packed.
  !uninstfinalize '"${SIGN}" "%1"'
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
; The project's own side picture on the welcome and finish pages
; (tools/skingen paints it: scripts/make-skin), from this folder: makensis
; works in the folder of its script.
!define MUI_WELCOMEFINISHPAGE_BITMAP "../../assets/installer/brindlevale-wizard.bmp"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить лаунчер"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.HideSpaceNeeded
!define MUI_COMPONENTSPAGE_TEXT_TOP "Программа и её ярлыки удаляются всегда. Настройки, скачанные игровые клиенты и скриншоты (папка %APPDATA%\.brindlevale) остаются, если не отметить их ниже."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${DISPLAY_NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка лаунчера Brindlevale"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "Brindlevale"

; A running launcher holds its program file: ask the player to close it.
; A silent run cannot ask, and gives up with exit code 2.
!macro WaitForLauncherToClose
  ${Do}
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Лаунчер Brindlevale запущен. Закройте его и нажмите «Повтор»." /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  SetShellVarContext current
  !insertmacro WaitForLauncherToClose
FunctionEnd

Section "-Program"
  SetOutPath "$INSTDIR"
  File "/oname=${EXE}" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "${DISPLAY_NAME}"
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "${DISPLAY_NAME}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "un.Программа и ярлыки" SectionUninstallProgram
  SectionIn RO
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  Delete "$INSTDIR\${EXE}"
  ; The log file the launcher would write beside itself.
  Delete "$INSTDIR\brindlevale.log"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Настройки и файлы игр" SectionUninstallData
  RMDir /r "$APPDATA\.brindlevale"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionUninstallProgram} "Лаунчер, его ярлыки в меню «Пуск» и на рабочем столе."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionUninstallData} "Папка %APPDATA%\.brindlevale: настройки, сохранённый пароль, скачанные игровые клиенты, среда Java и скриншоты."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

; An uninstaller needs no disk space, yet NSIS's components page would say
; "Требуется на диске: 0.0 Кбайт": its line (control 1023) is hidden.
Function un.HideSpaceNeeded
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1023
  ShowWindow $0 ${SW_HIDE}
FunctionEnd

Function un.onInit
  SetShellVarContext current
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionUninstallData}
  ${EndIf}
  !insertmacro WaitForLauncherToClose
FunctionEnd
