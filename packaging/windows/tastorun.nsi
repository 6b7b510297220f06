; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer of Tastorun. Built by scripts/build-windows with
; make-installer beside it, which runs
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DPROGRAM32=.../i686/tastorun.exe
;            -DPROGRAM64=.../x86_64/tastorun.exe -DLICENSE=.../LICENSE
;            -DICON=.../tastorun.ico -DOUTFILE=.../tastorun-1.0.0-setup.exe tastorun.nsi
;
; Installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Tastorun; run elevated, or with /AllUsers, into
; Program Files for everyone (/CurrentUser forces the former). /S installs
; silently. On a 64-bit Windows it installs the 64-bit program, else the
; 32-bit one. A Start-menu shortcut, and an entry in "Apps & features"
; whose uninstaller removes every file it installed. Installed over an
; earlier version, it replaces it in place: the same folder, shortcut and
; entry. Neither the installer nor the uninstaller changes anything while
; Tastorun runs: interactively they ask to close it first, silently they
; end with exit code 2.

Unicode true
SetCompressor /SOLID lzma

!ifndef VERSION | PROGRAM32 | PROGRAM64 | LICENSE | ICON | OUTFILE
  !error "VERSION, PROGRAM32, PROGRAM64, LICENSE, ICON and OUTFILE must be defined"
!endif

; The same bytes from the same inputs: no file dates kept in the installer
; (makensis's own header and compression have none).
SetDateSave off

!define PRODUCT "Tastorun"
!define PUBLISHER "Tastorun developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The mutex every running Tastorun holds (the Win32 back end's start-up).
!define RUNNING_MUTEX "Global\TastorunRunning"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; The uninstaller, and a later installer, find the mode and the folder of the
; installation that is there.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_FUNCTION InstallModeChosen
!include MultiUser.nsh
!include LogicLib.nsh
!include x64.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "GNU GPL 3 or later"

LicenseData "${LICENSE}"
; Russian.nlf's own text takes three lines, more than the page's header has.
LicenseText "Прочтите лицензию Tastorun. Если вы принимаете её условия, нажмите «Принимаю»." "Принимаю"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"

; Program Files of the system's own width for an installation for everyone
; on a 64-bit Windows, where the 64-bit program goes.
Function InstallModeChosen
  ${If} $MultiUser.InstallMode == "AllUsers"
  ${AndIf} ${RunningX64}
    StrCpy $INSTDIR "$PROGRAMFILES64\${MULTIUSER_INSTALLMODE_INSTDIR}"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${IfThen} $0 != "" ${|} StrCpy $INSTDIR $0 ${|}
  ${EndIf}
FunctionEnd

; Waits until no Tastorun runs: asks to close it (Retry, Cancel), or
; silently, and on Cancel, ends with exit code 2 before anything changed.
; A mutex that can't be opened for want of rights is another user's copy.
!macro WAIT_UNTIL_NOT_RUNNING
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p.r0 ?e'
    Pop $1
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
    ${ElseIf} $1 <> 5
      ${Break}
    ${EndIf}
    ; Silently the answer is Cancel.
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tastorun запущен. Закройте Tastorun и нажмите «Повторить»." /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  !insertmacro WAIT_UNTIL_NOT_RUNNING
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro WAIT_UNTIL_NOT_RUNNING
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "/oname=tastorun.exe" "${PROGRAM64}"
  ${Else}
    File "/oname=tastorun.exe" "${PROGRAM32}"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tastorun.exe"

  ; SHCTX is HKCU or HKLM, as MultiUser set the shell context.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tastorun.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\tastorun.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a report the user saved here stays.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
