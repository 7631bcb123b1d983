#pragma once

namespace engine {

// What stands behind the ads bridge: the host's ad networks on a phone, the
// desktop's stand-in, or a test's scripted one. Events come back through
// AdsManager::report on the engine's thread.
class AdsBackend {
public:
    virtual ~AdsBackend() = default;
    virtual void preloadAll() = 0;
    virtual void setVisible(int kind, bool visible) = 0;
    virtual void show(int kind) = 0;
    virtual void remove(int kind) = 0;
    virtual void setAutoShow(int kind, bool autoShow) = 0;
};

} // namespace engine
