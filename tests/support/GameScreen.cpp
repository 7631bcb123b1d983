#include "support/GameScreen.h"

#include "engine/director/Director.h"
#include "kids/KSVisibleRect.h"

namespace mbtest {

void fitGameScreen() {
    engine::Director& director = engine::Director::instance();
    kids::KSVisibleRect::setupVisibleRect(director.getFrameSize(), engine::Size(768, 1024));
    engine::Size real = kids::KSVisibleRect::getRealDesignSize();
    director.setDesignResolutionSize(real.width, real.height, engine::ResolutionPolicy::NoBorder);
    kids::KSVisibleRect::calculateOffset();
}

} // namespace mbtest
