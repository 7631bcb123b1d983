/*
 * Works out how large the screen is in design units and where the centred design area starts, then
 * places nodes from these values. The state is static and shared by all callers; until
 * setupVisibleRect() runs it describes a 768 x 1024 screen with no offset. setPosition() reads the
 * visible size afresh on each call but uses the stored offset.
 */
#include "kids/KSVisibleRect.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace kids {

engine::Size KSVisibleRect::s_designSize(768, 1024);
engine::Size KSVisibleRect::s_frameSize(768, 1024);
engine::Size KSVisibleRect::s_realDesignSize(768, 1024);
engine::Size KSVisibleRect::s_visibleSize(768, 1024);
engine::Vec2 KSVisibleRect::s_designOffset(0, 0);

void KSVisibleRect::setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize) {
    s_frameSize = frameSize;
    s_designSize = designSize;
    if (designSize.width > 0 && designSize.height > 0 && frameSize.width > 0 && frameSize.height > 0) {
        // The smaller ratio keeps the whole design area on screen. A 1536 x 2732 frame with a 768
        // x 1024 design gives ratios 2 and about 2.67, so scale 2, a real size of 768 x 1366 and
        // an offset of (0, 171).
        float scale = std::min(frameSize.width / designSize.width, frameSize.height / designSize.height);
        s_realDesignSize = engine::Size(frameSize.width / scale, frameSize.height / scale);
    } else {
        s_realDesignSize = designSize;
    }
    calculateOffset();
}

void KSVisibleRect::calculateOffset() {
    s_visibleSize = engine::Director::instance().getVisibleSize();
    s_designOffset = engine::Vec2((s_realDesignSize.width - s_designSize.width) / 2,
                                  (s_realDesignSize.height - s_designSize.height) / 2);
}

engine::Size KSVisibleRect::getRealDesignSize() { return s_realDesignSize; }
engine::Vec2 KSVisibleRect::getDesignOffset() { return s_designOffset; }
engine::Size KSVisibleRect::getFrameSize() { return s_frameSize; }
engine::Size KSVisibleRect::getDesignSize() { return s_designSize; }
engine::Size KSVisibleRect::getVisibleSize() { return s_visibleSize; }

void KSVisibleRect::setPosition(engine::Node* node, float x, float y, BorderType horizontal, BorderType vertical) {
    if (!node) return;
    s_visibleSize = engine::Director::instance().getVisibleSize();
    const float w = s_visibleSize.width, h = s_visibleSize.height;
    float rx, ry;
    // The first matching bit wins, and bits of the other axis count as none. At visible width 768,
    // x = 20 becomes 20 with BorderLeft, 748 with BorderRight, and 20 plus the design offset with
    // BorderNone.
    if (horizontal & BorderLeft) rx = x;
    else if (horizontal & BorderRight) rx = w - x;
    else if (horizontal & BorderAbsoluteX) rx = x;
    else rx = x + s_designOffset.x;
    if (vertical & BorderTop) ry = h - y;
    else if (vertical & BorderBottom) ry = y;
    else if (vertical & BorderAbsoluteY) ry = y;
    else ry = y + s_designOffset.y;
    node->setPosition(rx, ry);
}

} // namespace kids
