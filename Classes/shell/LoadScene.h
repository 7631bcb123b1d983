#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "services/AdsAction.h"
#include "shell/TWPopLayer.h"

namespace engine { class Scene; }

// The scene every scene change passes through: it shows the splash picture
// (at start) or the loading animation, then builds the target scene with its
// row's factory and fades to it.
class LoadScene : public TWPopLayer {
public:
    static constexpr int kSceneTag = 69;

    LoadScene(const char* name, kAdsType kind, int mode);

    // A new scene (tag 69) holding the loading layer.
    static engine::Scene* scene(const char* name, kAdsType kind, int mode);
    static LoadScene* create(const char* name, kAdsType kind, int mode);

    // Goes to the scene of configuration name `name` through the loading scene
    // (0.5 s fade through white). A name that names no row, or a row whose scene
    // the game cannot build, is refused here with a log line: the current scene stays.
    static bool goTo(const char* name, kAdsType kind);

    bool init() override;
    void initBg() override {}
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void actionEnd();
    void actionFunc();

    int getIndex() const { return m_index; }
    int getMode() const { return m_mode; }

    // While it waits, the loading scene readies the target's pictures, a few a frame: decoded
    // into the texture cache in the update and handed to the renderer for its copy in the draw,
    // so the frame that builds the target and its first frame find them ready. The pictures are
    // the row's background, the pictures and armature sheets its configuration file names, and
    // what the row's scene held the last time it was built.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    // The pictures it will ready (or has readied) for its target, in order.
    const std::vector<std::string>& picturesToPrepare() const { return m_toPrepare; }
    int preparedCount() const { return int(m_prepared.size()); }

private:
    void prepareStep(float dt);
    void collectPictures();

    std::vector<std::string> m_toPrepare;
    std::size_t m_nextToPrepare = 0;
    bool m_waited = false;      // the frame of entry has passed
    bool m_collected = false;
    std::vector<engine::RefPtr<engine::Texture>> m_prepared;   // held until the target holds them
    std::size_t m_handedOver = 0;                               // given to the renderer so far
    // What each row's scene held when it was last built (by row).
    static std::map<int, std::vector<std::string>> s_rowPictures;

    int m_index = -1;
    std::string m_targetName;   // a copy: the caller's text need not outlive the scene
    kAdsType m_kind;
    int m_mode;
};
