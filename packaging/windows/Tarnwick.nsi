; The Windows installer (NSIS 3, Modern UI 2), made by scripts/package-windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=4.0.2 -DFILES=<folder of the programs> -DOUTFILE=<setup.exe> Tarnwick.nsi
; Installs into Program Files for every user and records the folder in the registry
; (HKLM\Software\Tarnwick, InstallDir): a program started from that folder keeps Tarnwick.ini in
; %APPDATA%\Tarnwick, which the uninstaller leaves in place. Silent with /S.
; A 64-bit installer for the 64-bit program: it runs where the program runs, and Wine's 64-bit
; loader runs it too.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define APP "Tarnwick"
!define REG_APP "Software\${APP}"
!define REG_UNINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define ADI_CLASS "Tarnwick.adi"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
; An upgrade goes into the folder of the installed version.
InstallDirRegKey HKLM "${REG_APP}" "InstallDir"
BrandingText "${APP} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1045 "ProductName" "${APP}"
VIAddVersionKey /LANG=1045 "FileDescription" "Instalator programu ${APP}"
VIAddVersionKey /LANG=1045 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "LegalCopyright" "2010 Tarnwick Team"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tarnwick.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "Program ${APP} działa w 64-bitowym systemie Windows 10 lub nowszym." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Program ${APP}" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "${FILES}\Tarnwick.exe"
    File "${FILES}\tarnwick-cli.exe"
    File "${FILES}\Tarnwick.chm"
    File "${FILES}\qtbase_pl.qm"
    File "${FILES}\szukaj.html"
    File "${FILES}\CZYTAJ.txt"
    WriteUninstaller "$INSTDIR\Odinstaluj.exe"
    WriteRegStr HKLM "${REG_APP}" "InstallDir" "$INSTDIR"

    CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\Tarnwick.exe"

    WriteRegStr HKLM "${REG_UNINSTALL}" "DisplayName" "${APP}"
    WriteRegStr HKLM "${REG_UNINSTALL}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${REG_UNINSTALL}" "Publisher" "${APP}"
    WriteRegStr HKLM "${REG_UNINSTALL}" "DisplayIcon" "$INSTDIR\Tarnwick.exe"
    WriteRegStr HKLM "${REG_UNINSTALL}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${REG_UNINSTALL}" "UninstallString" '"$INSTDIR\Odinstaluj.exe"'
    WriteRegStr HKLM "${REG_UNINSTALL}" "QuietUninstallString" '"$INSTDIR\Odinstaluj.exe" /S'
    WriteRegDWORD HKLM "${REG_UNINSTALL}" "NoModify" 1
    WriteRegDWORD HKLM "${REG_UNINSTALL}" "NoRepair" 1
    WriteRegDWORD HKLM "${REG_UNINSTALL}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Pliki dziennika ADIF (*.adi) otwierane w programie ${APP}" SecAssociation
    WriteRegStr HKLM "Software\Classes\.adi" "" "${ADI_CLASS}"
    WriteRegStr HKLM "Software\Classes\${ADI_CLASS}" "" "Dziennik ADIF"
    WriteRegStr HKLM "Software\Classes\${ADI_CLASS}\DefaultIcon" "" "$INSTDIR\Tarnwick.exe,0"
    WriteRegStr HKLM "Software\Classes\${ADI_CLASS}\shell\open\command" "" '"$INSTDIR\Tarnwick.exe" "%1"'
    ; SHCNE_ASSOCCHANGED: Explorer shows the new association at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The settings in %APPDATA%\Tarnwick stay.
Section "Uninstall"
    Delete "$INSTDIR\Tarnwick.exe"
    Delete "$INSTDIR\tarnwick-cli.exe"
    Delete "$INSTDIR\Tarnwick.chm"
    Delete "$INSTDIR\qtbase_pl.qm"
    Delete "$INSTDIR\szukaj.html"
    Delete "$INSTDIR\CZYTAJ.txt"
    Delete "$INSTDIR\Odinstaluj.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${APP}.lnk"
    ReadRegStr $0 HKLM "Software\Classes\.adi" ""
    ${If} $0 == "${ADI_CLASS}"
        DeleteRegKey HKLM "Software\Classes\.adi"
    ${EndIf}
    DeleteRegKey HKLM "Software\Classes\${ADI_CLASS}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    DeleteRegKey HKLM "${REG_UNINSTALL}"
    DeleteRegKey HKLM "${REG_APP}"
SectionEnd
