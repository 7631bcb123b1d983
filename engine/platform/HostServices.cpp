/*
 * Falls back to a shared do-nothing host whenever no host is installed, so callers can use the
 * current host without a null check.
 */
#include "engine/platform/HostServices.h"

namespace engine {
namespace {

class NoHost : public HostServices {
public:
    std::string moreGamesUrl() override { return std::string(); }
    void openUrl(const std::string&) override {}
    void showMessageBox(const std::string&, const std::string&, const std::string&) override {}
};

NoHost& noHost() {
    // Never deleted, so references to it stay valid even during static destruction at exit.
    static NoHost* host = new NoHost();
    return *host;
}

HostServices* g_current = nullptr;

} // namespace

HostServices& HostServices::current() { return g_current ? *g_current : noHost(); }

void HostServices::setCurrent(HostServices* host) { g_current = host; }

} // namespace engine
