#pragma once
#include <string>

namespace engine {

// What the device host does for the game: open a web address, show a message
// box, and tell the more-games feed address. One host is current at a time; the
// program installs the desktop one, a phone build the JNI one.
class HostServices {
public:
    virtual ~HostServices() = default;

    // The more-games feed address; empty when the host has none.
    virtual std::string moreGamesUrl() = 0;
    // Opens the address in the browser.
    virtual void openUrl(const std::string& url) = 0;
    virtual void showMessageBox(const std::string& title, const std::string& message, const std::string& button) = 0;
    // The maker's privacy-policy page, a setting of the host; empty when none is set.
    virtual std::string privacyPolicyUrl() { return std::string(); }
    // Whether a grown-up's gate stands before every address that leaves the game (setting
    // "ParentalGate"); a host that does nothing has none.
    virtual bool parentalGate() { return false; }

    // The current host (never null: a host that does nothing until one is set).
    static HostServices& current();
    // Not owned; null puts the do-nothing host back.
    static void setCurrent(HostServices* host);
};

} // namespace engine
