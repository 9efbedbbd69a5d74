; The Windows installer of Norva: norva-<version>-setup.exe, made from the
; deployed folder Norva\ by makensis (packaging/windows/CMakeLists.txt).
;
; It installs for the current user by default, without administrator rights,
; into %LOCALAPPDATA%\Programs\Norva with its keys under HKCU. /AllUsers,
; given to an installer run as administrator, installs for every user of the
; machine instead: $PROGRAMFILES64\Norva, the Start menu of all users and the
; keys under HKLM. /CurrentUser asks for the default. /S installs silently;
; /D=FOLDER (last on the command line) sets another folder.
;
; What it adds: the programs, a Start-menu shortcut "Norva", the norva: link
; scheme (Software\Classes\norva, as the README lists), the reminder agent's
; start with the session (the Run key's "Norva reminders"), an "Apps &
; features" entry and uninstall.exe, which takes all of it away again and nothing else:
; the user's days (%APPDATA%\dev.norva\Norva) and the files shared with the
; mini window (%LOCALAPPDATA%\Norva) stay. Both stop, and change nothing,
; while Norva or its mini window runs from the folder: interactively they ask
; to close it first, silently they end with exit code 2.
;
; Defined by the build: VERSION, FOLDER (the deployed folder), FILES (the
; .nsh that removes that folder's files), ICON and OUTFILE.

; A 64-bit installer for the 64-bit programs: Wine without its 32-bit part
; runs it, and Windows gives it the 64-bit folders and keys.
Target amd64-unicode
ManifestDPIAware true
; zlib: LZMA would make it a third smaller but take four times as long to
; build, at every change of the app.
SetCompressor zlib

!define PRODUCT "Norva"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SCHEME_KEY "Software\Classes\norva"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define AGENT_VALUE "${PRODUCT} reminders"
; NSIS's own code of an installer its script stopped.
!define EXIT_ABORTED 2

!define MULTIUSER_EXECUTIONLEVEL Standard
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\norva.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString ProgramRunning ${LANG_ENGLISH} \
    "Norva is running. Close Norva and its desktop card, then choose Retry."
LangString ProgramRunning ${LANG_SIMPCHINESE} \
    "澜记正在运行。请关闭澜记及其桌面卡片，然后选择“重试”。"
LangString AdministratorNeeded ${LANG_ENGLISH} \
    "Norva is installed for all users: run its uninstaller as an administrator."
LangString AdministratorNeeded ${LANG_SIMPCHINESE} \
    "澜记是为所有用户安装的：请以管理员身份运行卸载程序。"

; Sets result to 1 when this program of ours runs: Windows refuses to open a
; running program's file for writing.
!macro ProgramRunning program result
    ClearErrors
    FileOpen $R0 "${program}" a
    ${If} ${Errors}
        ${If} ${FileExists} "${program}"
            StrCpy ${result} 1
        ${EndIf}
    ${Else}
        FileClose $R0
    ${EndIf}
!macroend

; Waits for the user to close our programs in $INSTDIR, or ends without a
; change.
!macro WaitForProgramsToEnd
    ${Do}
        StrCpy $0 0
        !insertmacro ProgramRunning "$INSTDIR\norva.exe" $0
        !insertmacro ProgramRunning "$INSTDIR\norva_mini_window.exe" $0
        ${If} $0 == 0
            ${Break}
        ${EndIf}
        ${If} ${Silent}
        ${OrIfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" IDRETRY`
            SetErrorLevel ${EXIT_ABORTED}
            Quit
        ${EndIf}
    ${Loop}
!macroend

; The reminder agent shows no window to close: its hidden one is asked to
; end it, and it is given a few seconds before its file is replaced or
; removed.
!macro CloseReminderAgent
    FindWindow $0 "NorvaReminderAgent"
    ${If} $0 <> 0
        SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
        StrCpy $1 0
        ${Do}
            StrCpy $2 0
            !insertmacro ProgramRunning "$INSTDIR\norva_reminders.exe" $2
            ${If} $2 == 0
            ${OrIf} $1 >= 50
                ${Break}
            ${EndIf}
            Sleep 100
            IntOp $1 $1 + 1
        ${Loop}
    ${EndIf}
!macroend

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

; The uninstaller takes away the installation it sits in: the one for all
; users when HKLM names its folder, which needs an administrator.
Function un.onInit
    SetShellVarContext current
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        UserInfo::GetAccountType
        Pop $1
        ${If} $1 != "Admin"
            MessageBox MB_OK|MB_ICONSTOP "$(AdministratorNeeded)" /SD IDOK
            SetErrorLevel ${EXIT_ABORTED}
            Quit
        ${EndIf}
        SetShellVarContext all
    ${EndIf}
FunctionEnd

Section "Norva"
    !insertmacro WaitForProgramsToEnd
    !insertmacro CloseReminderAgent
    SetOutPath "$INSTDIR"
    File /r "${FOLDER}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\norva.exe"

    WriteRegStr SHCTX "${SCHEME_KEY}" "" "URL:Norva"
    WriteRegStr SHCTX "${SCHEME_KEY}" "URL Protocol" ""
    WriteRegStr SHCTX "${SCHEME_KEY}\DefaultIcon" "" '"$INSTDIR\norva.exe",0'
    WriteRegStr SHCTX "${SCHEME_KEY}\shell\open\command" "" '"$INSTDIR\norva.exe" "%1"'
    ; Reminders fire while Norva is closed: the agent starts with each session.
    WriteRegStr SHCTX "${RUN_KEY}" "${AGENT_VALUE}" '"$INSTDIR\norva_reminders.exe"'

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\norva.exe",0'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    !insertmacro WaitForProgramsToEnd
    !insertmacro CloseReminderAgent
    ; The keys and the shortcut first, the folder last: once the folder is
    ; gone, so is everything else.
    DeleteRegKey SHCTX "${SCHEME_KEY}"
    DeleteRegValue SHCTX "${RUN_KEY}" "${AGENT_VALUE}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
