/*
 * Serves the game on the desktop from environment variables, a settings file, SDL and an external
 * opener. Settings are read again at each query, so a changed file takes effect without a restart.
 * An address passes the check first, then is logged, and only then goes to the launcher, which is
 * spawn unless it has been replaced.
 */
#include "engine/platform/desktop/DesktopHost.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"

extern char** environ;

namespace engine {

DesktopHost::DesktopHost() : m_launcher(&DesktopHost::spawn) {}

std::string DesktopHost::setting(const char* key, const char* envName) {
    // A variable that is set but empty still wins over the file and gives an empty setting.
    if (const char* env = std::getenv(envName)) return env;
    std::string path = FileUtils::instance().writableDir() + kSettingsFile;
    if (!FileUtils::instance().exists(path)) return std::string();
    Value v = Plist::readFile(path);
    return v.asDict().get(key).asString();
}

std::string DesktopHost::moreGamesUrl() { return setting("MoreGamesURL", "MB_MOREGAMES_URL"); }

std::string DesktopHost::privacyPolicyUrl() { return setting("PrivacyPolicyURL", "MB_PRIVACY_URL"); }

bool DesktopHost::parentalGate() {
    // Only the exact text "0" turns the gate off; "false" or an empty value leaves it on.
    if (const char* env = std::getenv("MB_PARENTAL_GATE")) return std::string(env) != "0";
    const std::string path = FileUtils::instance().writableDir() + kSettingsFile;
    if (!FileUtils::instance().exists(path)) return true;
    const Value v = Plist::readFile(path).asDict().get("ParentalGate");
    // A value of another type, such as the string "false", counts as unset and keeps the gate on.
    return v.isBool() ? v.asBool() : true;
}

bool DesktopHost::isOpenableUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t schemeEnd;
    if (lower.compare(0, 7, "http://") == 0) schemeEnd = 7;
    else if (lower.compare(0, 8, "https://") == 0) schemeEnd = 8;
    else return false;
    if (url.size() == schemeEnd) return false;   // no host
    // Unsigned, so bytes of UTF-8 text compare as above 0x20 and pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

void DesktopHost::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        std::string shown;
        // A refused address may hold line breaks or be very long, so the log gets at most 200
        // bytes with control characters replaced.
        for (unsigned char c : url.substr(0, 200)) shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
        log("DesktopHost: not opening \"%s\": only http and https addresses are opened", shown.c_str());
        return;
    }
    log("DesktopHost: open %s", url.c_str());
    if (m_headless) return;
    if (!m_launcher({"xdg-open", url})) log("DesktopHost: could not start xdg-open for %s", url.c_str());
}

bool DesktopHost::spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the call; the cast only fits the C signature.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The opener hands the address to the browser and ends; do not leave it a zombie.
    int status = 0;
    // Blocks the calling thread until the opener ends, because its exit code decides the result.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DesktopHost::showMessageBox(const std::string& title, const std::string& message, const std::string& button) {
    log("MessageBox: %s: %s [%s]", title.c_str(), message.c_str(), button.c_str());
    if (m_headless) return;
    // The structures keep pointers into the strings, which stay alive through the modal call
    // below.
    SDL_MessageBoxButtonData buttons[1] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, button.c_str()}};
    SDL_MessageBoxData data = {SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), message.c_str(),
                               1, buttons, nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) log("MessageBox: could not show it: %s", SDL_GetError());
}

} // namespace engine
