#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/HostServices.h"

namespace engine {

// The host of the desktop program.
//
// Addresses are settings: "host_settings.plist" in the writable directory may
// hold "MoreGamesURL" and "PrivacyPolicyURL"; the environment variables
// MB_MOREGAMES_URL and MB_PRIVACY_URL override the file. Opening an address
// accepts only http and https addresses (no spaces or control characters) and
// starts the desktop's opener (xdg-open) directly, never through a shell, so an
// address cannot become a command. Message boxes are SDL's in the window and a
// log line without one.
class DesktopHost : public HostServices {
public:
    static constexpr const char* kSettingsFile = "host_settings.plist";

    DesktopHost();

    std::string moreGamesUrl() override;
    void openUrl(const std::string& url) override;
    void showMessageBox(const std::string& title, const std::string& message, const std::string& button) override;

    std::string privacyPolicyUrl() override;
    // "ParentalGate" (a boolean) of the settings file, MB_PARENTAL_GATE (0 or 1) over it; on
    // when neither says.
    bool parentalGate() override;

    // True for an address this host is willing to open.
    static bool isOpenableUrl(const std::string& url);

    // Headless: no message boxes on screen, no browser started.
    void setHeadless(bool headless) { m_headless = headless; }
    // Replaces starting the opener (tests); gets the program and its arguments.
    void setLauncher(std::function<bool(const std::vector<std::string>&)> launcher) { m_launcher = std::move(launcher); }

private:
    std::string setting(const char* key, const char* envName);
    static bool spawn(const std::vector<std::string>& argv);

    bool m_headless = false;
    std::function<bool(const std::vector<std::string>&)> m_launcher;
};

} // namespace engine
