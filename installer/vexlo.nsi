; The Vexlo Streaming installer, built with makensis by installer/CMakeLists.txt:
;
;   makensis -DVERSION=x.y.z -DSHIPPED_BIN=<i686 files> -DCAMERA64_BIN=<x86_64 camera files>
;            -DOUTFILE=<setup.exe> [-DMANUAL=<VexloStreaming.pdf>] vexlo.nsi
;
; The installer itself is a 64-bit program. Every Windows release still supported is 64-bit,
; and so is every PC that can use the 64-bit camera. A native installer reaches both worlds
; directly: the native regsvr32 in System32 registers the 64-bit camera in the 64-bit
; registry view, the 32-bit regsvr32 in SysWOW64 registers the shipped 32-bit filters in the
; 32-bit view, and the uninstall entry lands where Windows looks for it. (A 32-bit installer
; would have to switch file-system redirection off to reach the native regsvr32.) On 32-bit
; Windows the five files of the 32-bit build are copied by hand; see README.md.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel admin

!ifndef VERSION | SHIPPED_BIN | CAMERA64_BIN | OUTFILE
  !error "VERSION, SHIPPED_BIN, CAMERA64_BIN and OUTFILE must be defined"
!endif

!define PRODUCT "Vexlo Streaming"
!define PUBLISHER "Vexlo Streaming developers"
!define STUDIO_EXE "VexloStreaming.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VexloStreaming"
!define START_FOLDER "$SMPROGRAMS\${PRODUCT}"
; The studio's single-instance mutex: while it exists the studio holds the files open.
!define STUDIO_MUTEX "Streaming"

; The filters' class ids and the DirectShow categories they are listed in (for removing
; registrations that regsvr32 /u could not remove).
!define CLSID_VIRTUALCAM "{881B423A-663D-4555-8E07-A7887E7B3B61}"
!define CLSID_NULLRENDERER "{CF1663CF-839C-4D7F-8C11-E94FBFDD5949}"
!define CLSID_CAMERACAPTURE "{EC7AE514-C493-4385-869A-8BBFBAC709C9}"
!define CATEGORY_VIDEOINPUT "{860BB310-5D01-11D0-BD3B-00A0C911CE86}"
!define CATEGORY_LEGACY "{083863F1-70DE-11D0-BD40-00A0C911CE86}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An installed copy is updated in place (a /D= given on the command line still wins).
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 the Vexlo Streaming developers"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define MUI_ABORTWARNING
!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION}: the studio, and the virtual camera \
  $\"Vexlo Streaming VirtualCam$\" for 32-bit and 64-bit capture programs.$\r$\n$\r$\n\
  Close ${PRODUCT} and every program that uses its camera before you go on."
!define MUI_FINISHPAGE_RUN "$INSTDIR\${STUDIO_EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---- shared steps

; Refuses to go on without administrator rights: the filters register machine-wide.
!macro RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP "${PRODUCT} must be installed by an administrator." /SD IDOK
    SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
!macroend

; Waits until the studio is closed: its files cannot be replaced or removed while it runs.
!macro RequireStudioClosed
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${STUDIO_MUTEX}") p .r0'
    ${IfThen} $0 P= 0 ${|} ${Break} ${|}
    System::Call 'kernel32::CloseHandle(p r0)'
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close it, then choose Retry." /SD IDCANCEL IDCANCEL`
      SetErrorLevel 5  ; ERROR_ACCESS_DENIED: the files are in use
      Quit
    ${EndIf}
  ${Loop}
!macroend

; regsvr32 [/u] on one module; $R9 counts failures. REGSVR32 is the path of the regsvr32 of
; the module's bitness.
!macro RunRegsvr32 REGSVR32 FLAGS MODULE
  ClearErrors
  ExecWait '"${REGSVR32}" /s ${FLAGS} "${MODULE}"' $0
  ${If} ${Errors}
  ${OrIf} $0 != 0
    DetailPrint "regsvr32 ${FLAGS} ${MODULE} failed ($0)"
    IntOp $R9 $R9 + 1
  ${Else}
    DetailPrint "regsvr32 ${FLAGS} ${MODULE}: done"
  ${EndIf}
!macroend

!define REGSVR32_NATIVE "$WINDIR\System32\regsvr32.exe"
!define REGSVR32_32BIT "$WINDIR\SysWOW64\regsvr32.exe"

; Registers (FLAGS empty) or unregisters (FLAGS /u) every filter in DIR.
!macro RegisterFilters FLAGS DIR
  !insertmacro RunRegsvr32 "${REGSVR32_32BIT}" "${FLAGS}" "${DIR}\viewgrab.ax"
  !insertmacro RunRegsvr32 "${REGSVR32_32BIT}" "${FLAGS}" "${DIR}\voidrend.ax"
  !insertmacro RunRegsvr32 "${REGSVR32_32BIT}" "${FLAGS}" "${DIR}\zelt_vcs.ax"
  !insertmacro RunRegsvr32 "${REGSVR32_NATIVE}" "${FLAGS}" "${DIR}\x64\zelt_vcs.ax"
!macroend

; Drops what is left of the filters' COM and DirectShow registrations in one registry view.
!macro RemoveRegistrations VIEW
  SetRegView ${VIEW}
  DeleteRegKey HKLM "Software\Classes\CLSID\${CLSID_VIRTUALCAM}"
  DeleteRegKey HKLM "Software\Classes\CLSID\${CLSID_NULLRENDERER}"
  DeleteRegKey HKLM "Software\Classes\CLSID\${CLSID_CAMERACAPTURE}"
  DeleteRegKey HKLM "Software\Classes\CLSID\${CATEGORY_VIDEOINPUT}\Instance\${CLSID_VIRTUALCAM}"
  DeleteRegKey HKLM "Software\Classes\CLSID\${CATEGORY_LEGACY}\Instance\${CLSID_NULLRENDERER}"
  DeleteRegKey HKLM "Software\Classes\CLSID\${CATEGORY_LEGACY}\Instance\${CLSID_CAMERACAPTURE}"
  DeleteRegKey HKLM "Software\Classes\CLSID\${CATEGORY_LEGACY}\Instance\${CLSID_VIRTUALCAM}"
  SetRegView 64
!macroend

; The files of an installation, removed one by one: the folder may also hold the user's
; saved scenes (*.pro), which stay.
!macro RemoveProductFiles
  Delete "$INSTDIR\${STUDIO_EXE}"
  Delete "$INSTDIR\zelt.dll"
  Delete "$INSTDIR\zelt_vcs.ax"
  Delete "$INSTDIR\voidrend.ax"
  Delete "$INSTDIR\viewgrab.ax"
  Delete "$INSTDIR\Tempprofile"
  Delete "$INSTDIR\x64\zelt_vcs.ax"
  Delete "$INSTDIR\x64\zelt.dll"
  Delete "$INSTDIR\x64\zelt_hook_host.exe"
  RMDir "$INSTDIR\x64"
  Delete "$INSTDIR\Manual\VexloStreaming.pdf"
  RMDir "$INSTDIR\Manual"
!macroend

; ---- install

Function .onInit
  SetRegView 64
  !insertmacro RequireAdministrator
  !insertmacro RequireStudioClosed
FunctionEnd

Section "Install"
  SetRegView 64
  SetShellVarContext all
  StrCpy $R9 0

  ; Updating in place: the old filters give up their registrations before their files are
  ; replaced, so nothing points at a file that is about to change.
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    DetailPrint "Updating the installation in $INSTDIR"
    !insertmacro RegisterFilters "/u" "$INSTDIR"
    StrCpy $R9 0
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${SHIPPED_BIN}\${STUDIO_EXE}"
  File "${SHIPPED_BIN}\zelt.dll"
  File "${SHIPPED_BIN}\zelt_vcs.ax"
  File "${SHIPPED_BIN}\voidrend.ax"
  File "${SHIPPED_BIN}\viewgrab.ax"
  SetOutPath "$INSTDIR\x64"
  File "${CAMERA64_BIN}\zelt_vcs.ax"
  File "${CAMERA64_BIN}\zelt.dll"
  File "${CAMERA64_BIN}\zelt_hook_host.exe"
!ifdef MANUAL
  SetOutPath "$INSTDIR\Manual"
  File "${MANUAL}"
!endif
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  !insertmacro RegisterFilters "" "$INSTDIR"

  CreateDirectory "${START_FOLDER}"
  CreateShortcut "${START_FOLDER}\${PRODUCT}.lnk" "$INSTDIR\${STUDIO_EXE}" "" \
    "$INSTDIR\${STUDIO_EXE}" 0
!ifdef MANUAL
  CreateShortcut "${START_FOLDER}\${PRODUCT} Manual.lnk" "$INSTDIR\Manual\VexloStreaming.pdf"
!endif

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${STUDIO_EXE},0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  SetDetailsPrint none
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  SetDetailsPrint both
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0

  ; A filter that did not register is not fatal — the studio registers its filters again at
  ; every start — but it is said, and a silent run ends with exit code 3. A Windows without
  ; its 32-bit subsystem (WOW64) can run neither the studio nor the 32-bit filters: the 64-bit
  ; camera still serves 64-bit capture programs, so the installation goes on and says so.
  ${If} $R9 != 0
    ${IfNot} ${FileExists} "${REGSVR32_32BIT}"
      MessageBox MB_ICONEXCLAMATION "This Windows runs no 32-bit programs (WOW64 is missing): \
        the studio cannot start here, and only 64-bit capture programs can use the camera." /SD IDOK
    ${Else}
      MessageBox MB_ICONEXCLAMATION "$R9 filter(s) could not be registered; see the details. \
        ${PRODUCT} registers them again when it starts." /SD IDOK
    ${EndIf}
    SetErrorLevel 3
  ${EndIf}
SectionEnd

; ---- uninstall

Function un.onInit
  SetRegView 64
  !insertmacro RequireAdministrator
  !insertmacro RequireStudioClosed
FunctionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  StrCpy $R9 0
  !insertmacro RegisterFilters "/u" "$INSTDIR"
  ; Whatever regsvr32 could not remove (a missing WOW64, a damaged file) goes here.
  !insertmacro RemoveRegistrations 32
  !insertmacro RemoveRegistrations 64

  !insertmacro RemoveProductFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"  ; only when empty: saved scenes keep the folder

  Delete "${START_FOLDER}\${PRODUCT}.lnk"
  Delete "${START_FOLDER}\${PRODUCT} Manual.lnk"
  RMDir "${START_FOLDER}"

  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
