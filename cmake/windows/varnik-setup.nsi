; The Windows installer varnik-setup.exe: both programs into Program Files, a Start-menu entry
; and an entry in the system's list of installed programs. Made by makensis from the Windows
; build (cmake/WindowsInstaller.cmake), which passes:
;   VERSION (four numbers), STAGE (folder with the stripped programs), ICON, OUTFILE.
; Silent: varnik-setup.exe /S [/D=folder], and uninstall.exe /S.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnik"

Name "Varnik"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Varnik"
; A later installer finds the folder of the earlier one.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Varnik"
VIAddVersionKey "FileDescription" "Varnik setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Varnik developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Varnik"
  ; The Start-menu entry for every user: the program is installed for all of them.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\varnik.exe"
  File "${STAGE}\varnik-cli.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Varnik"
  CreateShortcut "$SMPROGRAMS\Varnik\Varnik.lnk" "$INSTDIR\varnik.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Varnik"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Varnik developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnik.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only what the installer put there, one file at a time: the program keeps config.ini, its
  ; working copies and, unless told otherwise, its results in its own folder, and the user may
  ; have chosen a folder that holds files of their own.
  Delete "$INSTDIR\varnik.exe"
  Delete "$INSTDIR\varnik-cli.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Varnik\Varnik.lnk"
  RMDir "$SMPROGRAMS\Varnik"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
