#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include "engine/audio/recording/RecordingAudioBackend.h"

namespace mbtest {

// Headless application for tests: virtual time, the demo content pack as the
// asset root, a fresh writable directory, the log captured, touches injected in
// engine coordinates. One Harness at a time; its destructor resets the engine.
class Harness {
public:
    struct Options {
        engine::Size frame{768, 1024};
        std::string assetRoot;      // default: the demo content pack
        std::string writableDir;    // default: a new temporary directory
        bool echoLog = false;       // also print log lines to stderr
    };
    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static constexpr float kFrame = 1.0f / 60;

    // --- time --------------------------------------------------------------------------------
    void step(int frames = 1);
    // Steps whole frames until `seconds` of virtual time have passed (rounded to frames).
    void advance(double seconds);
    double now() const;   // virtual seconds since the harness started

    // --- scenes ------------------------------------------------------------------------------
    // Runs `scene` as the first (or the next) scene and steps one frame.
    engine::Scene* run(engine::Scene* scene);
    engine::Scene* scene() const;

    // --- input -------------------------------------------------------------------------------
    void down(int id, engine::Vec2 p);
    void move(int id, engine::Vec2 p);
    void up(int id, engine::Vec2 p);
    void cancel(int id);
    void tap(engine::Vec2 p, int id = 0);
    // Finger `id` from a to b in frame-sized steps over `seconds`, with a move every frame.
    void drag(engine::Vec2 a, engine::Vec2 b, double seconds, int id = 0, bool release = true);
    void keyBack();

    // --- inspection --------------------------------------------------------------------------
    engine::LogCapture& log() { return *m_log; }
    // Every audio call since the harness started (a recording backend is installed).
    engine::RecordingAudioBackend& audio() { return *m_audio; }
    bool played(const std::string& line) const;   // some audio line equals `line`
    const std::string& writableDir() const { return m_writable; }
    // Depth-first search of the running scene (or `root`).
    engine::Node* findByTag(int tag, engine::Node* root = nullptr) const;
    std::vector<engine::Node*> findByClass(const std::string& className, engine::Node* root = nullptr) const;
    template <class T>
    std::vector<T*> findAll(engine::Node* root = nullptr) const {
        std::vector<T*> out;
        walk(root ? root : rootNode(), [&](engine::Node* n) { if (auto* t = dynamic_cast<T*>(n)) out.push_back(t); });
        return out;
    }
    template <class T>
    T* findFirst(engine::Node* root = nullptr) const {
        auto all = findAll<T>(root);
        return all.empty() ? nullptr : all.front();
    }

    // A fresh temporary directory that is removed with the harness.
    std::string makeTempDir(const std::string& name);

private:
    engine::Node* rootNode() const;
    static void walk(engine::Node* n, const std::function<void(engine::Node*)>& fn);

    std::unique_ptr<engine::LogCapture> m_log;
    engine::RecordingAudioBackend* m_audio = nullptr;   // owned by the audio engine
    std::string m_writable;
    std::vector<std::string> m_tempDirs;
    double m_start = 0;
};

// Path of a file under tests/fixtures/.
std::string fixture(const std::string& relative);

} // namespace mbtest
