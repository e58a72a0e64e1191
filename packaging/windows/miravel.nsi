; Miravel's Windows installer: for the user who runs it, no administrator
; needed, into %LOCALAPPDATA%\Programs\Miravel, with Start-menu entries,
; the folder optionally on the user's PATH, and an entry in Apps & features.
; It holds the files the ZIP holds: cmake/WindowsInstaller.cmake stages
; them in STAGE and writes what installs and removes them in INSTALL_LIST
; and UNINSTALL_LIST. "/S" installs silently,
; "/AddToPath" ticks the PATH, "/D=FOLDER" (last) chooses the folder.
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.5 -DVERSION4=1.5.0.0 -DPUBLISHER=... -DHOMEPAGE=...
;            -DICON=... -DSTAGE=... -DINSTALL_LIST=... -DUNINSTALL_LIST=... -DLICENSE_PAGE=...
;            -DOUTFILE=... miravel.nsi
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include WinMessages.nsh
${Using:StrFunc} StrStr
${Using:StrFunc} UnStrRep

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Miravel"
!define MENU "$SMPROGRAMS\Miravel"
!if /FileExists "${STAGE}/miravel.exe"
  !define DIALOG
!endif

Name "Miravel ${VERSION}"
BrandingText "Miravel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Miravel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Miravel"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "Miravel ${VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-Windows.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(ShowGuide)"
!ifdef DIALOG
  !define MUI_FINISHPAGE_RUN "$INSTDIR\miravel.exe"
!endif
!insertmacro MUI_PAGE_LICENSE "${LICENSE_PAGE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

; The Start-menu entries' names in both languages: the uninstaller removes
; both, whichever language the installer spoke.
!define HELP_JA "Miravel ヘルプ"
!define HELP_EN "Miravel Help"
!define REMOVE_JA "Miravel のアンインストール"
!define REMOVE_EN "Uninstall Miravel"
LangString HelpEntry ${LANG_JAPANESE} "${HELP_JA}"
LangString HelpEntry ${LANG_ENGLISH} "${HELP_EN}"
LangString RemoveEntry ${LANG_JAPANESE} "${REMOVE_JA}"
LangString RemoveEntry ${LANG_ENGLISH} "${REMOVE_EN}"
LangString ProgramSection ${LANG_JAPANESE} "Miravel (必須)"
LangString ProgramSection ${LANG_ENGLISH} "Miravel (required)"
LangString MenuSection ${LANG_JAPANESE} "スタートメニュー"
LangString MenuSection ${LANG_ENGLISH} "Start menu"
LangString PathSection ${LANG_JAPANESE} "miravel-convert を PATH に追加"
LangString PathSection ${LANG_ENGLISH} "Add miravel-convert to the PATH"
LangString ShowGuide ${LANG_JAPANESE} "README-Windows.txt を開く"
LangString ShowGuide ${LANG_ENGLISH} "Open README-Windows.txt"
LangString PathTooLong ${LANG_JAPANESE} "ユーザーの PATH が長すぎるため、変更しませんでした。"
LangString PathTooLong ${LANG_ENGLISH} "The user's PATH is too long to change safely; it was left as it is."

Section "$(ProgramSection)" ProgramSection
  SectionIn RO
  SetOutPath "$INSTDIR"
  !include "${INSTALL_LIST}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
SectionEnd

Section "$(MenuSection)" MenuSection
  CreateDirectory "${MENU}"
  !ifdef DIALOG
    CreateShortcut "${MENU}\Miravel.lnk" "$INSTDIR\miravel.exe"
  !endif
  CreateShortcut "${MENU}\$(HelpEntry).lnk" "$INSTDIR\help.html"
  CreateShortcut "${MENU}\$(RemoveEntry).lnk" "$INSTDIR\uninstall.exe"
SectionEnd

; The user's PATH as read whole, in $0; an error when there is a value that
; NSIS cannot read whole (longer than its strings), which must not be written.
!macro ReadUserPath un
  Function ${un}ReadUserPath
    ClearErrors
    ReadRegStr $0 HKCU "Environment" "Path"
    ${IfNot} ${Errors}
      Return
    ${EndIf}
    StrCpy $0 ""
    StrCpy $1 0
    ${Do}
      ClearErrors
      EnumRegValue $2 HKCU "Environment" $1
      ${If} ${Errors}
      ${OrIf} $2 == ""
        ClearErrors
        Return
      ${EndIf}
      IntOp $1 $1 + 1
    ${LoopUntil} $2 == "Path"
    SetErrors
  FunctionEnd
!macroend
!insertmacro ReadUserPath ""
!insertmacro ReadUserPath "un."

Section /o "$(PathSection)" PathSection
  Call ReadUserPath
  ${If} ${Errors}
    DetailPrint "$(PathTooLong)"
    Return
  ${EndIf}
  ${StrStr} $1 ";$0;" ";$INSTDIR;"
  ${If} $1 != ""
    Return
  ${EndIf}
  StrLen $1 "$0;$INSTDIR"
  ${If} $1 >= ${NSIS_MAX_STRLEN}
    DetailPrint "$(PathTooLong)"
    Return
  ${EndIf}
  ${If} $0 == ""
    WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
SectionEnd

; Apps & features, once every file is in place and the size is known.
Section "-Register"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Miravel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AddToPath" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${PathSection} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; Made by the first program installed per user; gone again when empty.
  RMDir "$LOCALAPPDATA\Programs"

  Delete "${MENU}\Miravel.lnk"
  Delete "${MENU}\${HELP_JA}.lnk"
  Delete "${MENU}\${HELP_EN}.lnk"
  Delete "${MENU}\${REMOVE_JA}.lnk"
  Delete "${MENU}\${REMOVE_EN}.lnk"
  RMDir "${MENU}"

  ; The folder out of the user's PATH, and the value gone if nothing is left.
  Call un.ReadUserPath
  ${IfNot} ${Errors}
  ${AndIf} $0 != ""
    ${UnStrRep} $1 ";$0;" ";$INSTDIR;" ";"
    ${If} $1 != ";$0;"
      StrCpy $1 $1 "" 1
      StrCpy $1 $1 -1
      ${If} $1 == ""
        DeleteRegValue HKCU "Environment" "Path"
      ${Else}
        WriteRegExpandStr HKCU "Environment" "Path" $1
      ${EndIf}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
    ${EndIf}
  ${EndIf}

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
SectionEnd
