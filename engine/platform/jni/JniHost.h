#pragma once
#include "engine/platform/HostServices.h"

namespace engine {

// The host of a phone build: static methods of "com/VEL/common/Helper" reached
// through the Java virtual machine given to JniSupport. A missing class or
// method makes the call do nothing (the feed address is then empty).
class JniHost : public HostServices {
public:
    static constexpr const char* kHelperClass = "com/VEL/common/Helper";

    explicit JniHost(const char* classPath = kHelperClass) : m_class(classPath) {}

    std::string moreGamesUrl() override;
    void openUrl(const std::string& url) override;
    void showMessageBox(const std::string& title, const std::string& message, const std::string& button) override;
    // The phone keeps the grown-up's gate on.
    bool parentalGate() override { return m_parentalGate; }
    void setParentalGate(bool on) { m_parentalGate = on; }

private:
    const char* m_class;
    bool m_parentalGate = true;
};

} // namespace engine
