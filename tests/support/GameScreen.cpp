/*
 * Fits the layout to the harness's frame and closes the name pop-up by searching the running
 * scene's tree for it.
 */
#include "support/GameScreen.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "kids/KSVisibleRect.h"
#include "shell/BabyNameEditLayer.h"

namespace mbtest {

void fitGameScreen() {
    engine::Director& director = engine::Director::instance();
    kids::KSVisibleRect::setupVisibleRect(director.getFrameSize(), engine::Size(768, 1024));
    // The order matters: the real design size is read after the layout has been set up, and the
    // offset is worked out once the director has that size.
    engine::Size real = kids::KSVisibleRect::getRealDesignSize();
    director.setDesignResolutionSize(real.width, real.height, engine::ResolutionPolicy::NoBorder);
    kids::KSVisibleRect::calculateOffset();
}

} // namespace mbtest

namespace mbtest {

namespace {
BabyNameEditLayer* findNamePopUp(engine::Node* n) {
    if (!n) return nullptr;
    // A node is tested before its children, so the outermost pop-up wins.
    if (auto* p = dynamic_cast<BabyNameEditLayer*>(n)) return p;
    for (engine::Node* child : n->getChildren())
        if (BabyNameEditLayer* p = findNamePopUp(child)) return p;
    return nullptr;
}
} // namespace

bool closeNamePopUp() {
    BabyNameEditLayer* popUp = findNamePopUp(engine::Director::instance().getRunningScene());
    if (!popUp) return false;
    popUp->close();
    return true;
}

} // namespace mbtest
