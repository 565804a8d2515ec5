#include <initializer_list>
#include <string>
#include <vector>

#include "winsim/machine/seed_parts.h"

namespace winsim::detail {

namespace {

// Creates a key (with parents) and fills it; one line per value keeps the seed readable.
class KeyWriter {
 public:
  KeyWriter(Registry& registry, Hive hive, std::string_view path) : registry_(registry) {
    path_.hive = hive;
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t end = std::min(path.find('\\', start), path.size());
      if (end > start)
        path_.parts.emplace_back(path.substr(start, end - start));
      start = end + 1;
    }
    registry_.create_key(path_);
  }

  KeyWriter& sz(std::string name, std::string text) {
    return set(RegistryValue::sz(std::move(name), std::move(text)));
  }
  KeyWriter& expand(std::string name, std::string text) {
    return set(RegistryValue::expand_sz(std::move(name), std::move(text)));
  }
  KeyWriter& dword(std::string name, std::uint32_t number) {
    return set(RegistryValue::dword(std::move(name), number));
  }
  KeyWriter& qword(std::string name, std::uint64_t number) {
    return set(RegistryValue::qword(std::move(name), number));
  }
  KeyWriter& multi(std::string name, std::vector<std::string> lines) {
    return set(RegistryValue::multi_sz(std::move(name), std::move(lines)));
  }
  KeyWriter& binary(std::string name, std::initializer_list<std::uint8_t> bytes) {
    return set(RegistryValue::binary(std::move(name), std::vector<std::uint8_t>(bytes)));
  }

 private:
  KeyWriter& set(RegistryValue value) {
    registry_.set_value(path_, std::move(value));
    return *this;
  }

  Registry& registry_;
  KeyPath path_;
};

constexpr Hive HKLM = Hive::LocalMachine;
constexpr Hive HKCU = Hive::CurrentUser;

void seed_windows_nt(Registry& r) {
  // ProductName still says Windows 10 on Windows 11: Microsoft never changed it, which is why
  // programs look at the build number instead.
  KeyWriter(r, HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")
      .sz("SystemRoot", "C:\\WINDOWS")
      .sz("BuildBranch", "ge_release")
      .sz("BuildLab", "26100.ge_release.240331-1435")
      .sz("BuildLabEx", "26100.1.amd64fre.ge_release.240331-1435")
      .sz("CompositionEditionID", "Enterprise")
      .sz("CurrentBuild", "26200")
      .sz("CurrentBuildNumber", "26200")
      .dword("CurrentMajorVersionNumber", 10)
      .dword("CurrentMinorVersionNumber", 0)
      .sz("CurrentType", "Multiprocessor Free")
      .sz("CurrentVersion", "6.3")
      .sz("DisplayVersion", "25H2")
      .sz("EditionID", "Professional")
      .sz("InstallationType", "Client")
      .dword("InstallDate", 1764547200)
      .sz("PathName", "C:\\WINDOWS")
      .sz("ProductId", "00330-80000-00000-AA123")
      .sz("ProductName", "Windows 10 Pro")
      .sz("RegisteredOrganization", "")
      .sz("RegisteredOwner", "User")
      .sz("ReleaseId", "2009")
      .dword("UBR", 7309);
  KeyWriter(r, HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\SystemRestore")
      .dword("RPSessionInterval", 1)
      .dword("SRInitDone", 1);
  KeyWriter(r, HKLM, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon")
      .sz("Shell", "explorer.exe")
      .sz("Userinit", "C:\\WINDOWS\\system32\\userinit.exe,");
  const std::string profile =
      "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Multimedia\\SystemProfile";
  KeyWriter(r, HKLM, profile).dword("NetworkThrottlingIndex", 10).dword("SystemResponsiveness", 20);
  KeyWriter(r, HKLM, profile + "\\Tasks\\Audio")
      .dword("Affinity", 0)
      .sz("Background Only", "True")
      .dword("Clock Rate", 10000)
      .dword("GPU Priority", 8)
      .dword("Priority", 6)
      .sz("Scheduling Category", "Medium")
      .sz("SFIO Priority", "Normal");
  KeyWriter(r, HKLM, profile + "\\Tasks\\Games")
      .dword("Affinity", 0)
      .sz("Background Only", "False")
      .dword("Clock Rate", 10000)
      .dword("GPU Priority", 8)
      .dword("Priority", 2)
      .sz("Scheduling Category", "Medium")
      .sz("SFIO Priority", "Normal");
  KeyWriter(r, HKLM, profile + "\\Tasks\\Playback")
      .dword("Affinity", 0)
      .sz("Background Only", "False")
      .dword("Clock Rate", 10000)
      .dword("GPU Priority", 8)
      .dword("Priority", 3)
      .sz("Scheduling Category", "Medium")
      .sz("SFIO Priority", "Normal");
}

void seed_machine_software(Registry& r) {
  KeyWriter(r, HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion")
      .sz("CommonFilesDir", "C:\\Program Files\\Common Files")
      .expand("DevicePath", "%SystemRoot%\\inf")
      .expand("MediaPathUnexpanded", "%SystemRoot%\\Media")
      .sz("ProgramFilesDir", "C:\\Program Files")
      .sz("ProgramFilesDir (x86)", "C:\\Program Files (x86)")
      .sz("ProgramW6432Dir", "C:\\Program Files");
  KeyWriter(r, HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run")
      .expand("SecurityHealth", "%windir%\\system32\\SecurityHealthSystray.exe");
  const std::string consent =
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore";
  KeyWriter(r, HKLM, consent + "\\location").sz("Value", "Allow");
  KeyWriter(r, HKLM, consent + "\\microphone").sz("Value", "Allow");
  KeyWriter(r, HKLM, consent + "\\webcam").sz("Value", "Allow");
  // A fresh PC has the Windows policy key with a few unrelated subkeys, and no Google or Edge
  // policies at all; the tweaks' policy keys are created by their scripts.
  KeyWriter(r, HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\Appx");
  KeyWriter(r, HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\BITS");
  KeyWriter(r, HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
  KeyWriter(r, HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\WcmSvc\\GroupPolicy");
  KeyWriter(r, HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\WorkplaceJoin");
  KeyWriter(r, HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows Defender").dword("PUAProtection", 1);
}

void seed_service(Registry& r, const std::string& name, const std::string& display,
                  std::uint32_t start, const std::string& image) {
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Services\\" + name)
      .sz("DisplayName", display)
      .dword("ErrorControl", 1)
      .expand("ImagePath", image)
      .sz("ObjectName", "LocalSystem")
      .dword("Start", start)
      .dword("Type", 32);
}

void seed_control(Registry& r) {
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Control\\PriorityControl")
      .dword("ConvertibleSlateMode", 0)
      .dword("IRQ8Priority", 1)
      .dword("Win32PrioritySeparation", 2);
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Control\\GraphicsDrivers")
      .dword("HwSchMode", 1)
      .dword("PlatformSupportMiracast", 1)
      .dword("UnsupportedMonitorModesAllowed", 0);
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Control\\GraphicsDrivers\\Configuration");
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Control\\GraphicsDrivers\\Connectivity");
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Control\\Power")
      .dword("CsEnabled", 0)
      .dword("HiberFileSizePercent", 40)
      .dword("HibernateEnabled", 1);  // powercfg -h keeps it; the seeded power.hibernate is on
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Control\\Power\\PowerSettings");
}

void seed_services(Registry& r) {
  const std::string svchost = "%SystemRoot%\\system32\\svchost.exe -k ";
  seed_service(r, "XblAuthManager", "Xbox Live Auth Manager", 3, svchost + "netsvcs -p");
  seed_service(r, "XblGameSave", "Xbox Live Game Save", 3, svchost + "netsvcs -p");
  seed_service(r, "XboxNetApiSvc", "Xbox Live Networking Service", 3, svchost + "netsvcs -p");
  seed_service(r, "XboxGipSvc", "Xbox Accessory Management Service", 3, svchost + "netsvcs -p");
  seed_service(r, "DiagTrack", "Connected User Experiences and Telemetry", 2,
               svchost + "utcsvc -p");
  seed_service(r, "SysMain", "SysMain", 2, svchost + "LocalSystemNetworkRestricted -p");
  seed_service(r, "wuauserv", "Windows Update", 3, svchost + "netsvcs -p");
  seed_service(r, "DoSvc", "Delivery Optimization", 2, svchost + "NetworkService -p");
  seed_service(r, "Dnscache", "DNS Client", 2, svchost + "NetworkService -p");
  seed_service(r, "BITS", "Background Intelligent Transfer Service", 3, svchost + "netsvcs -p");
  seed_service(r, "WSearch", "Windows Search", 2,
               "%systemroot%\\system32\\SearchIndexer.exe /Embedding");
  seed_service(r, "Spooler", "Print Spooler", 2, "%SystemRoot%\\System32\\spoolsv.exe");
  seed_service(
      r, "WinDefend", "Microsoft Defender Antivirus Service", 2,
      "\"C:\\ProgramData\\Microsoft\\Windows Defender\\platform\\4.18.24090.11-0\\MsMpEng.exe\"");
  // Microsoft Defender Antivirus as Windows 10/11 registers it: display name and own process
  // (revertservice.com/10/windefend), MsMpEng.exe from its updated platform folder, and launched
  // protected as an anti-malware service (LaunchProtected 3,
  // SERVICE_LAUNCH_PROTECTED_ANTIMALWARE_LIGHT in SERVICE_LAUNCH_PROTECTED_INFO,
  // learn.microsoft.com).
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Services\\WinDefend").dword("LaunchProtected", 3);
}

void seed_interface(Registry& r, const std::string& guid, bool connected) {
  KeyWriter key(r, HKLM,
                "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + guid);
  key.dword("EnableDHCP", 1).sz("Domain", "").sz("NameServer", "");
  if (connected) {
    key.sz("DhcpIPAddress", "192.168.1.42")
        .sz("DhcpSubnetMask", "255.255.255.0")
        .sz("DhcpServer", "192.168.1.1")
        .dword("Lease", 86400)
        .sz("DhcpNameServer", "192.168.1.1")
        .multi("DhcpDefaultGateway", {"192.168.1.1"})
        .dword("AddressType", 0)
        .dword("IsServerNapAware", 0);
  }
}

void seed_tcpip(Registry& r) {
  seed_service(r, "Tcpip", "TCP/IP Protocol Driver", 0, "System32\\drivers\\tcpip.sys");
  KeyWriter(r, HKLM, "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters")
      .expand("DataBasePath", "%SystemRoot%\\System32\\drivers\\etc")
      .dword("DeadGWDetectDefault", 1)
      .sz("Domain", "")
      .dword("DontAddDefaultGatewayDefault", 0)
      .dword("EnableICMPRedirect", 1)
      .sz("Hostname", "DESKTOP-7Q2K9LM")
      .sz("ICSDomain", "mshome.net")
      .sz("NameServer", "")
      .sz("NV Hostname", "DESKTOP-7Q2K9LM")
      .sz("SearchList", "")
      .dword("SyncDomainWithMembership", 1)
      .dword("UseDomainNameDevolution", 1);
  seed_interface(r, "{3f1c2a7e-8b4d-4e6a-9c5f-2d7e1b8a4c60}", true);
  seed_interface(r, "{9a6e4b21-5c3d-47f8-b1e2-6f0a8d9c7e35}", false);
}

void seed_user_input(Registry& r) {
  KeyWriter(r, HKCU, "Control Panel\\Mouse")
      .dword("ActiveWindowTracking", 0)
      .sz("Beep", "No")
      .sz("DoubleClickHeight", "4")
      .sz("DoubleClickSpeed", "500")
      .sz("DoubleClickWidth", "4")
      .sz("ExtendedSounds", "No")
      .sz("MouseHoverHeight", "4")
      .sz("MouseHoverTime", "400")
      .sz("MouseHoverWidth", "4")
      .sz("MouseSensitivity", "10")
      .sz("MouseSpeed", "1")
      .sz("MouseThreshold1", "6")
      .sz("MouseThreshold2", "10")
      .sz("MouseTrails", "0")
      .binary("SmoothMouseXCurve",
              {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x15, 0x6e, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0xdc, 0x03, 0x00,
               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00})
      .sz("SnapToDefaultButton", "0")
      .sz("SwapMouseButtons", "0");
  KeyWriter(r, HKCU, "Control Panel\\Keyboard")
      .sz("InitialKeyboardIndicators", "2147483648")
      .sz("KeyboardDelay", "1")
      .sz("KeyboardSpeed", "31");
  KeyWriter(r, HKCU, "Control Panel\\Accessibility")
      .dword("Sound on Activation", 1)
      .dword("Warning Sounds", 1);
  KeyWriter(r, HKCU, "Control Panel\\Accessibility\\StickyKeys").sz("Flags", "510");
  KeyWriter(r, HKCU, "Control Panel\\Accessibility\\ToggleKeys").sz("Flags", "62");
  KeyWriter(r, HKCU, "Control Panel\\Accessibility\\Keyboard Response")
      .sz("AutoRepeatDelay", "1000")
      .sz("AutoRepeatRate", "500")
      .sz("BounceTime", "0")
      .sz("DelayBeforeAcceptance", "1000")
      .sz("Flags", "126")
      .dword("Last BounceKey Setting", 0)
      .dword("Last Valid Delay", 0)
      .dword("Last Valid Repeat", 0)
      .dword("Last Valid Wait", 1000);
  KeyWriter(r, HKCU, "Control Panel\\Desktop")
      .dword("ActiveWndTrackTimeout", 0)
      .sz("CursorBlinkRate", "530")
      .sz("DragFullWindows", "1")
      .sz("FontSmoothing", "2")
      .sz("MenuShowDelay", "400")
      .binary("UserPreferencesMask", {0x9e, 0x1e, 0x07, 0x80, 0x12, 0x00, 0x00, 0x00})
      .sz("WallPaper", "C:\\WINDOWS\\web\\wallpaper\\Windows\\img0.jpg")
      .sz("WheelScrollLines", "3");
}

void seed_user_gaming(Registry& r) {
  KeyWriter(r, HKCU, "Software\\Microsoft\\GameBar")
      .dword("GamePanelStartupTipIndex", 3)
      .dword("ShowStartupPanel", 0)
      .dword("UseNexusForGameBarEnabled", 0);
  KeyWriter(r, HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\GameDVR")
      .dword("AppCaptureEnabled", 1)
      .dword("AudioCaptureEnabled", 1)
      .dword("HistoricalCaptureEnabled", 0)
      .dword("MicrophoneCaptureEnabled", 0);
  KeyWriter(r, HKCU, "System\\GameConfigStore")
      .dword("GameDVR_DXGIHonorFSEWindowsCompatible", 0)
      .dword("GameDVR_EFSEFeatureFlags", 0)
      .dword("GameDVR_Enabled", 1)
      .dword("GameDVR_FSEBehaviorMode", 0)
      .dword("GameDVR_HonorUserFSEBehaviorMode", 0);
  KeyWriter(r, HKCU, "System\\GameConfigStore\\Children");
  KeyWriter(r, HKCU, "System\\GameConfigStore\\Parents");
}

void seed_user_shell(Registry& r) {
  const std::string cv = "Software\\Microsoft\\Windows\\CurrentVersion";
  KeyWriter(r, HKCU, cv + "\\Explorer\\Advanced")
      .dword("Start_SearchFiles", 2)
      .dword("ServerAdminUI", 0)
      .dword("Hidden", 2)
      .dword("ShowCompColor", 1)
      .dword("HideFileExt", 1)
      .dword("DontPrettyPath", 0)
      .dword("ShowInfoTip", 1)
      .dword("HideIcons", 0)
      .dword("MapNetDrvBtn", 0)
      .dword("WebView", 1)
      .dword("Filter", 0)
      .dword("ShowSuperHidden", 0)
      .dword("SeparateProcess", 0)
      .dword("AutoCheckSelect", 0)
      .dword("IconsOnly", 0)
      .dword("ShowTypeOverlay", 1)
      .dword("ShowStatusBar", 1)
      .dword("StoreAppsOnTaskbar", 1)
      .dword("ListviewAlphaSelect", 1)
      .dword("ListviewShadow", 1)
      .dword("TaskbarAnimations", 1)
      .dword("StartMenuInit", 13)
      .dword("TaskbarMn", 1)
      .dword("TaskbarDa", 1)
      .dword("ShowTaskViewButton", 1);
  KeyWriter(r, HKCU, cv + "\\Explorer\\VisualEffects").dword("VisualFXSetting", 0);
  KeyWriter(r, HKCU, cv + "\\Themes\\Personalize")
      .dword("AppsUseLightTheme", 1)
      .dword("ColorPrevalence", 0)
      .dword("EnableTransparency", 1)
      .dword("SystemUsesLightTheme", 0);
  KeyWriter(r, HKCU, cv + "\\Run")
      .sz("OneDrive",
          "\"C:\\Users\\User\\AppData\\Local\\Microsoft\\OneDrive\\OneDrive.exe\" /background")
      .sz("MicrosoftEdgeAutoLaunch_0D3AB4DE8ED34B66F75D5B0C22F1E6F4",
          "\"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe\" "
          "--no-startup-window --win-session-start");
  KeyWriter(r, HKCU, cv + "\\BackgroundAccessApplications\\Microsoft.Windows.Photos_8wekyb3d8bbwe")
      .dword("Disabled", 0)
      .dword("DisabledByUser", 0);
  KeyWriter(r, HKCU, cv + "\\AdvertisingInfo")
      .dword("Enabled", 1)
      .sz("Id", "3C5D2F8A-1B7E-4C90-A6D3-9E2F4B8C1A75");
  KeyWriter(r, HKCU, cv + "\\SearchSettings")
      .dword("IsDeviceSearchHistoryEnabled", 1)
      .dword("IsDynamicSearchBoxEnabled", 1)
      .dword("SafeSearchMode", 1);
  KeyWriter(r, HKCU, cv + "\\Search")
      .dword("SearchboxTaskbarMode", 2)
      .dword("SearchboxTaskbarModeCache", 1);
  KeyWriter(r, HKCU, cv + "\\ContentDeliveryManager")
      .dword("ContentDeliveryAllowed", 1)
      .dword("FeatureManagementEnabled", 1)
      .dword("OemPreInstalledAppsEnabled", 1)
      .dword("PreInstalledAppsEnabled", 1)
      .dword("RotatingLockScreenEnabled", 1)
      .dword("SilentInstalledAppsEnabled", 1)
      .dword("SoftLandingEnabled", 1)
      .dword("SubscribedContent-310093Enabled", 1)
      .dword("SubscribedContent-338389Enabled", 1)
      .dword("SubscribedContentEnabled", 1)
      .dword("SystemPaneSuggestionsEnabled", 1);
  KeyWriter(r, HKCU, "Software\\Classes\\.txt").sz("", "txtfilelegacy");
  KeyWriter(r, HKCU, "Software\\Policies\\Microsoft\\SystemCertificates");
  KeyWriter(r, HKCU, "Environment")
      .sz("OneDrive", "C:\\Users\\User\\OneDrive")
      .expand("Path", "%USERPROFILE%\\AppData\\Local\\Microsoft\\WindowsApps;")
      .expand("TEMP", "%USERPROFILE%\\AppData\\Local\\Temp")
      .expand("TMP", "%USERPROFILE%\\AppData\\Local\\Temp");
}

}  // namespace

void seed_registry(Registry& registry) {
  seed_windows_nt(registry);
  seed_machine_software(registry);
  seed_control(registry);
  seed_services(registry);
  seed_tcpip(registry);
  seed_user_input(registry);
  seed_user_gaming(registry);
  seed_user_shell(registry);
}

}  // namespace winsim::detail
