#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/data/Value.h"
#include "kids/KSPopLayer.h"
#include "kids/KSProgressCallback.h"
#include "kids/KSSpriteCallback.h"
#include "kids/KSVisibleRect.h"
#include "treatment/Trigger.h"

class Doctor;
namespace engine {
class Armature;
class ColorLayer;
class Node;
class Touch;
} // namespace engine
namespace kids {
class KSProgressBar;
class KSRectSprite;
class KSSprite;
} // namespace kids

// What every treatment tool shares: a modal layer (swallowing) that the scene
// adds while the tool is out of the strip, the tool's progress bar, the part
// pictures it shows on the patient, the cancel when the finger is lifted too
// early, the reward when the bar is full and the completion that marks the
// strip icon done. A tool class derives from ToolLayer (or SpriteToolLayer when
// it also listens to touch sprites of its own), overrides the calls it needs
// and registers itself in ToolsSets with its static SetUp and create:
//
//     class ThermometerLayer : public SpriteToolLayer {
//     public:
//         static bool SetUp(Doctor* d) { return setUpTool<ThermometerLayer>(d); }
//         static Trigger* create(Doctor* d, kids::KSRectSprite* s, int i) {
//             return createTool<ThermometerLayer>(d, s, i);
//         }
//         ThermometerLayer(Doctor* d, kids::KSRectSprite* s) : SpriteToolLayer(d, s) {}
//         ...
//     };
class ToolLayer : public Trigger, public kids::KSPopLayer, public kids::KSProgressCallback {
public:
    // The code of a backFromPopLayer that leaves the tool where it is.
    static constexpr int kKeepCode = 12;
    // Scene z-order of a part layer unless the tool says otherwise.
    static constexpr int kPartLayerZ = 9;
    // The progress bar's picture, place and z-order on the tool layer.
    static constexpr const char* kBarImage = "Image/MainGame/di.png";
    static constexpr int kBarZ = 10;
    static constexpr const char* kRewardParticle = "Particle/S3_progress_end.plist";
    static constexpr int kRewardParticleZ = 11;
    static constexpr const char* kRewardSound = "Sound/bigstars.mp3";
    static constexpr const char* kLeadHand = "Image/EAR-UI/ui_hand_lead.png";

    // --- registration: the two functions of a ToolsSets row ------------------------------------
    // SetUp: a throw-away instance (doctor, `sprite`) runs setup(doctor) for the
    // entry the scene is setting up (m_setupIndex / m_setupSprite); always true.
    template <class T>
    static bool setUpTool(Doctor* doctor, kids::KSRectSprite* sprite = nullptr) {
        T* tool = new T(doctor, sprite);
        tool->setup(doctor);
        tool->release();
        return true;
    }
    // create: a new tool for one pick-up, autoreleased and not yet in the scene;
    // null when init() fails. `index` (the strip place) is not kept.
    template <class T>
    static Trigger* createTool(Doctor* doctor, kids::KSRectSprite* sprite, int index) {
        (void)index;
        T* tool = new T(doctor, sprite);
        if (!tool->init()) {
            tool->release();
            return nullptr;
        }
        tool->autorelease();
        return tool;
    }

    ToolLayer(Doctor* doctor, kids::KSRectSprite* toolSprite);
    ~ToolLayer() override;

    // --- Trigger ---------------------------------------------------------------------------------
    // Stops the looping effect and asks for the guide arrow over the first target rectangle.
    void touchDown(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    // Cancel: unless the tool is in use, the layer takes itself out of the scene
    // (`touch` may be null: the game came back from the background).
    void touchUp(Doctor* doctor, kids::KSSprite* sprite, engine::Touch* touch) override;
    // Cancel for a release inside a rectangle before the tool was used.
    void touchEndInRect(Doctor* doctor, kids::KSRectSprite* sprite, engine::Touch* touch, const engine::Rect& rect,
                        int index) override;
    void touchMove(Doctor*, kids::KSSprite*, engine::Touch*, int) override {}
    // Completion: unless `code` is kKeepCode, onToolCompleted(), then the strip
    // marks the tool done (Doctor::completeTool) and the layer takes itself out.
    void backFromPopLayer(Doctor* doctor, int code, void* data, const engine::Vec2& where) override;
    engine::Node* getThisNode() override { return this; }

    // --- the tool's own steps ----------------------------------------------------------------------
    // Scene-level preparation, once per strip entry while the scene is built. Default: nothing.
    virtual void setup(Doctor* doctor);
    // Default: initSkeleton(true).
    bool init() override;
    // Reward (the bar is full): particle at the window centre, the bar jumps and
    // then calls progressEnd, restoreMenuBntState(0), "Sound/bigstars.mp3".
    void fixedUpdate() override;
    void updateProgress(float) override {}
    // Hides the tool sprite and asks the scene to close the tool
    // (Doctor::backFromPopLayer(m_CurIndex, null, (0, 0))).
    virtual void progressEnd();
    // The tool's own work at completion, before the strip marks it done. Default: nothing.
    virtual void onToolCompleted() {}

    // --- building blocks -----------------------------------------------------------------------
    // init: the transparent modal layer; with `withPartItems` the part-layer
    // look-up (lookUpPartLayer); then the progress bar. False only when the layer fails.
    bool initSkeleton(bool withPartItems = true);
    // If the current tool lists "partItems": m_hasPartItems := true and the scene's
    // current part layer := the first whose key is `key` (default: the current tool key).
    bool lookUpPartLayer(const std::string& key = std::string());
    // The bar at (512, 136) BorderNone/BorderBottom, z 10, listener this tool with
    // threshold 100, background of the same picture. A missing picture: a log
    // line, no bar, and increaseProgress() completes the tool without one.
    void addProgressBar();
    // increase(amount) on the bar (see addProgressBar for a missing bar).
    void increaseProgress(float amount);
    // The reward particle alone (window centre, z 11, removes itself).
    void playRewardParticle();
    // The bar's jump (0.7 s, height 20, 2 jumps), then progressEnd().
    void jumpProgressBar();
    // Takes the layer out of the scene, stopping its actions and scheduled calls.
    void removeTool();

    // Part items. setupPartItems: the common set-up of the tool being set up
    // (nothing when its "partItems" is empty; else a part layer at z 9 with one
    // transparent picture per item that has a non-zero rectangle).
    void setupPartItems(Doctor* doctor);
    // A transparent full-window layer, user object the tool key, added to the
    // scene at `z`, made the scene's current part layer and appended to m_partItems.
    engine::ColorLayer* addPartLayer(const std::string& key, int z = kPartLayerZ);
    // Places `item` at the centre of the rectangle text and adds it to `layer` at
    // z 1 with tag `tag`; false (nothing added) for the zero rectangle.
    static bool placePartItem(engine::ColorLayer* layer, engine::Node* item, const std::string& rectText, int tag);
    // The first part layer of the scene whose key is `key`, or null.
    engine::ColorLayer* findPartLayer(const std::string& key) const;
    // Every item of the current part layer with opacity 0 gets 255.
    void showPartItems();

    // Configuration. toolConfig: the current tool (m_toolNames[m_CurIndex]);
    // setupConfig: the tool being set up (m_toolNames[m_setupIndex]).
    std::string toolKey() const;
    std::string setupKey() const;
    const engine::Value& toolConfig() const;
    const engine::Value& setupConfig() const;
    // A text of the current tool's dictionary; a missing key is logged and gives "".
    std::string configText(const char* key) const;
    engine::Vec2 configPoint(const char* key) const;   // a "{x,y}" text

    // Armatures: loads prefix + "0.png" / "0.plist" / ".ExportJson" and creates
    // `name`; null with a log line when the export or the armature is missing.
    engine::Armature* loadArmature(const std::string& prefix, const std::string& name) const;
    static void unloadExport(const std::string& prefix);   // removes prefix + ".ExportJson"
    // The patient's armature (null when there is none).
    engine::Armature* patientArmature() const;
    // The scene's requested patient mood; `now` applies it at once (DocRolePlayAmture).
    void setPatientMood(int state, bool pending, bool now);

    // Sound effects; "" and "empty" play nothing.
    static void playSound(const std::string& path);
    static void startLoopSound(const std::string& path);
    static void stopLoopSound();

    // The blinking pointing hand (in, 0.3 s, out; twice), added at z 20, removed after 1.8 s.
    engine::Node* showLeadHand(float x, float y, kids::BorderType h = kids::BorderNone,
                               kids::BorderType v = kids::BorderNone);

    kids::KSProgressBar* m_progressBar = nullptr;
    kids::KSRectSprite* m_toolSprite = nullptr;   // the scene's, not owned
    Doctor* m_doctor = nullptr;                   // not owned
    bool m_isUsed = false;
    bool m_hasPartItems = false;
    engine::Node* m_hintNode = nullptr;           // hidden at a cancel; not owned

private:
    void completeWithoutBar(float dt);
    float m_valueWithoutBar = 0;
};

// A tool that also listens to touch sprites of its own (a press part, a shaker...).
// The four reports do nothing unless the tool overrides them.
class SpriteToolLayer : public ToolLayer, public kids::KSSpriteCallback {
public:
    using ToolLayer::ToolLayer;
    void onSpriteClickDown(kids::KSSprite*, engine::Touch*) override {}
    void onSpriteMove(kids::KSSprite*, engine::Touch*, int) override {}
    void onSpriteClickUp(kids::KSSprite*, engine::Touch*) override {}
    void onSpriteTouchCancel(kids::KSSprite*, engine::Touch*) override {}
};
