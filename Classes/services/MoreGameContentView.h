#pragma once
#include "engine/widgets/ScrollView.h"

// The catalogue's list: a vertical scroll view that never lets its entries
// leave the ends of the list.
class MoreGameContentView : public engine::ScrollView {
public:
    static MoreGameContentView* create(const engine::Size& viewSize);

    // How far the list scrolls: the entries' total height minus the view's.
    void setMaxScrollOffset(float offset) { m_maxScrollOffset = offset; }
    float getMaxScrollOffset() const { return m_maxScrollOffset; }

    // On every scroll: past the bottom end the content goes back to it, past the top end likewise.
    void onScrolling();

private:
    float m_maxScrollOffset = 0;
};
