/*
 * Creates the vertical list and, on each scroll, sends an offset outside the range from
 * -m_maxScrollOffset to 0 back to the end it passed.
 */
#include "services/MoreGameContentView.h"

using namespace engine;

MoreGameContentView* MoreGameContentView::create(const Size& viewSize) {
    auto* view = new MoreGameContentView();
    if (!view->initWithViewSize(viewSize)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->setDirection(ScrollDirection::Vertical);
    view->setOnScrollingListener([view](ScrollView*) { view->onScrolling(); });
    return view;
}

void MoreGameContentView::onScrolling() {
    // An offset of 0.9 truncates to 0 and is left alone.
    const int y = static_cast<int>(getContentOffset().y);
    if (y > 0) setContentOffsetToBottom();
    else if (y < -m_maxScrollOffset) setContentOffsetToTop();
}
