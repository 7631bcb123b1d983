// A sample scene that shows the engine at work (mommybaby --sample).
#include "AppFactory.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

class SampleApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director& d = engine::Director::instance();
        d.setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::NoBorder);
        d.setAnimationInterval(1.0 / 60);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4B(250, 236, 222, 255)));
        auto* band = engine::ColorLayer::create(engine::Color4B(255, 190, 200, 255), 768, 160);
        scene->addChild(band);
        auto* box = engine::ColorLayer::create(engine::Color4B(150, 200, 240, 255), 200, 200);
        box->ignoreAnchorPointForPosition(false);
        box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        box->setPosition(384, 560);
        box->setRotation(20);
        scene->addChild(box);
        auto* small = engine::ColorLayer::create(engine::Color4B(255, 220, 120, 255), 60, 60);
        small->setPosition(130, 130);
        box->addChild(small);
        d.runWithScene(scene);
        engine::log("sample scene ready");
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::instance().stopAnimation();
        engine::log("background");
    }
    void applicationWillEnterForeground() override {
        engine::Director::instance().startAnimation();
        engine::log("foreground");
    }
};

} // namespace

std::unique_ptr<engine::Application> makeSampleApplication() { return std::make_unique<SampleApp>(); }
