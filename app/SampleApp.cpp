// A sample scene that shows the engine's nodes at work (mommybaby --sample):
// pictures, a label, a turned and tinted child, a clipped picture, a progress
// bar filling, flowers and an armature playing, all from the demo pack.
#include "AppFactory.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/ProgressActions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleFlower.h"
#include "engine/render/Texture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Adds `node` to `parent` when it could be made; says so in the log when not.
template <class T>
T* place(Node* parent, T* node, const char* what, Vec2 at, int z = 0) {
    // Lets a caller pass the result of a create call straight in: a null node is logged under
    // `what` and handed back as null, so callers test the returned pointer before styling the
    // node.
    if (!node) {
        log("sample: no %s", what);
        return nullptr;
    }
    node->setPosition(at);
    parent->addChild(node, z);
    return node;
}

// A white disc of radius r, drawn in code: the clipping node's stencil.
Sprite* disc(int r) {
    // Four bytes per pixel in a square of side 2r, all starting at zero, so whatever the loop
    // leaves alone stays fully transparent. For r = 55 that is 110 by 110 pixels, or 48,400 bytes.
    std::vector<uint8_t> px(static_cast<std::size_t>(4 * (2 * r) * (2 * r)), 0);
    for (int y = 0; y < 2 * r; ++y)
        for (int x = 0; x < 2 * r; ++x) {
            // The half moves the test to the centre of the pixel, which keeps the disc symmetric:
            // with r = 55 the first column gives -54.5 and the last, x = 109, gives 54.5.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            if (dx * dx + dy * dy <= float(r * r)) {
                // Rows are stored one after another, 2r pixels each, and the factor 4 turns a
                // pixel number into a byte offset. All four channels are set together, so a pixel
                // is either opaque white or fully clear.
                std::size_t i = static_cast<std::size_t>(4 * (y * 2 * r + x));
                px[i] = px[i + 1] = px[i + 2] = px[i + 3] = 255;
            }
        }
    return Sprite::createWithTexture(Texture::createWithPixels(px.data(), 2 * r, 2 * r, "<sample disc>"));
}

// `prefix` is the path shared by the three export files, while `name` is the armature looked up
// once they are loaded. The export has to be added before the create call; if adding it fails the
// result is null, which the caller uses to try another figure.
Armature* armature(const std::string& prefix, const std::string& name) {
    if (!ArmatureDataManager::instance().addExport(prefix + "0.png", prefix + "0.plist", prefix + ".ExportJson"))
        return nullptr;
    return Armature::create(name);
}

// Builds the whole scene in the launch callback and then leaves it to its actions and listeners.
// Each picture, label or figure is optional: one that cannot be made is skipped, and the rest of
// the scene still runs.
class SampleApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director& d = Director::instance();
        // The positions below are written for this 768 by 1024 design size, so for example x = 384
        // is the horizontal middle.
        d.setDesignResolutionSize(768, 1024, ResolutionPolicy::NoBorder);
        d.setAnimationInterval(1.0 / 60);
        Scene* scene = Scene::create();
        scene->addChild(LayerGradient::create(Color4B(255, 240, 228, 255), Color4B(214, 234, 250, 255)));

        if (Label* title = place(scene, Label::create("Mommy & Baby: the engine", "Arial", 40), "label", Vec2(384, 960), 5))
            title->setColor(Color3B(120, 70, 110));

        // Pictures, one of them with a turned, tinted child.
        Sprite* tool = place(scene, Sprite::create("Image/MainGame/bg03_3/showerhead/showerhead.png"), "picture",
                             Vec2(170, 780));
        if (tool) {
            // Fifteen degrees forward in one second and fifteen back in the next: the net turn of
            // each round is zero, so the endless repeat does not drift.
            tool->runAction(RepeatForever::create(
                Sequence::create({RotateBy::create(1.0f, 15), RotateBy::create(1.0f, -15)})));
            Sprite* child = Sprite::create("Image/MainGame/bg03_3/showerhead/icon_showerhead.png");
            if (child) {
                child->setRotation(30);
                child->setColor(Color3B(255, 120, 150));
                // The position is in the parent's own coordinates, so the child sits at the far
                // end of the picture's width. Being a child of the swinging tool, it is carried
                // along by that rotation on top of its own 30 degrees.
                child->setPosition(Vec2(tool->getContentSize().width, 0));
                tool->addChild(child);
            }
        }

        // A picture seen through a round hole.
        ClippingNode* clip = place(scene, ClippingNode::create(disc(55)), "clipping node", Vec2(580, 780));
        if (clip) {
            // The disc's alpha is either 0 or 255, so a threshold halfway between separates the
            // inside of the hole from the outside.
            clip->setAlphaThreshold(0.5f);
            Sprite* inside = Sprite::create("Image/MainGame/bg03_2/mp3/musicbox.png");
            if (inside) clip->addChild(inside);
            if (Label* l = place(scene, Label::create("clipped", "Arial", 24), "label", Vec2(580, 690)))
                l->setColor(Color3B(120, 70, 110));
        }

        // A bar that fills again and again.
        if (Sprite* barPicture = Sprite::create("Image/MainGame/di.png")) {
            ProgressTimer* bar = place(scene, ProgressTimer::create(barPicture), "progress bar", Vec2(384, 560));
            if (bar) {
                // A change rate of (1, 0) lets only the width vary, and the midpoint at x = 0
                // anchors the fill to one side. One round lasts 2.5 seconds: 2 to go from 0 to
                // 100, then half a second held full.
                bar->setType(ProgressTimer::Type::Bar);
                bar->setMidpoint(Vec2(0, 0));
                bar->setBarChangeRate(Vec2(1, 0));
                bar->runAction(RepeatForever::create(Sequence::create(
                    {ProgressFromTo::create(2.0f, 0, 100), DelayTime::create(0.5f)})));
            }
        }

        // Flowers.
        if (ParticleFlower* flowers = place(scene, ParticleFlower::create(), "flowers", Vec2(170, 330), 3))
            flowers->setSpeed(80);

        // An armature playing its movements in turn.
        Armature* figure = armature("Character/mommy1/mommy1", "mommy1");
        // The second export is tried only when the first could not be loaded or created.
        if (!figure) figure = armature("Image/MainGame/bg03_1/stethoscope/heart1/heart1", "heart1");
        // When both attempts failed, `figure` is null and so is the result of place, so nothing
        // inside this block touches a null pointer.
        if (place(scene, figure, "armature", Vec2(560, 250), 2)) {
            figure->setScale(0.55f);
            ArmatureAnimation* anim = figure->getAnimation();
            anim->playByIndex(0);
            anim->setMovementEventListener([](Armature* a, MovementEventType type, const std::string&) {
                // Starting a movement from its own start event would move on at once, so only the
                // other event types lead to the next one.
                if (type == kMovementStart) return;
                ArmatureAnimation* an = a->getAnimation();
                int n = an->getMovementCount();
                // The remainder wraps the index: with 3 movements, index 2 is followed by (2 + 1)
                // % 3 = 0. The test on n keeps the remainder from dividing by zero.
                if (n > 0) an->playByIndex((an->getCurrentMovementIndex() + 1) % n);
            });
        }
        d.runWithScene(scene);
        log("sample scene ready");
        return true;
    }
    void applicationDidEnterBackground() override {
        Director::instance().stopAnimation();
        log("background");
    }
    void applicationWillEnterForeground() override {
        Director::instance().startAnimation();
        log("foreground");
    }
};

} // namespace

std::unique_ptr<Application> makeSampleApplication() { return std::make_unique<SampleApp>(); }
