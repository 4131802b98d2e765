; The Windows installer (scripts/windows.sh --package runs Debian's makensis on it): installs
; for the current user only, so no administrator is asked for, with a Start menu entry and an
; uninstaller that leaves the player's high scores in %APPDATA%\tattoo.
; makensis -DVERSION=1.1.0 -DSTAGE=folder-with-the-files -DICON=tattoo.ico -DOUTFILE=setup.exe
; 64-bit like the game, so it also runs where 32-bit programs cannot (wine64 alone).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "Tattoo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tattoo"
InstallDirRegKey HKCU "Software\Tattoo" "InstallDir"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Tattoo"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tattoo installer"
VIAddVersionKey "FileVersion" "${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tattoo"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tattoo"
    SetOutPath "$INSTDIR"
    File "${STAGE}/tattoo.exe"
    File "${STAGE}/tattoo-headless.exe"
    File "${STAGE}/README.txt"
    SetOutPath "$INSTDIR\licences"
    File "${STAGE}/licences/*.txt"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Tattoo.lnk" "$INSTDIR\tattoo.exe"
    WriteRegStr HKCU "Software\Tattoo" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tattoo"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tattoo.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Tattoo.lnk"
    Delete "$INSTDIR\tattoo.exe"
    Delete "$INSTDIR\tattoo-headless.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\licences\*.txt"
    RMDir "$INSTDIR\licences"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Tattoo"
SectionEnd
