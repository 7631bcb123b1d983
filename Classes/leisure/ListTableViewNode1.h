#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/data/Value.h"
#include "engine/widgets/WidgetWindow.h"

namespace engine {
class Button;
class GridView;
class Node;
class Ref;
class ScrollView;
class Touch;
} // namespace engine
class TWPopLayer;

// A wardrobe list of the dress-up scene, built entirely from its configuration
// file: a bar of fixed category buttons (fewer than five entries; three make the
// icon bar) or a vertical grid of items that scrolls in over 3 s when it opens.
// Items of a grid can be long-pressed (once the opening scroll has arrived) and
// the finger's moves and release after a long press are passed on too.
//
// Every event goes to the owner's onClick / onLongClick /
// onLayoutTouchMovedAfterLongClick / onCWTouchEnded; the sender is the list's
// engine::Button concerned. Its text says what it stands for: a category's
// "Name" (the path of another list) or an item's picture path; its tag is the
// list's "Start" plus the entry's index. In a grid the button's parent is its
// cell (tag: the entry's index for categories, -1 for items), the cell's parent
// the container (getContainer()), the container's parent the grid.
//
// The owner adds the list to itself and switches its touches with
// setTouchEnabled (the window's own switch). A configuration that cannot be
// read, lacks a key the list needs, or names a button picture that cannot be
// loaded makes create return null, with one log line naming the file and key.
class ListTableViewNode1 : public engine::WidgetWindow {
public:
    // Long-press states (m_longClickState).
    enum { kFixedButtons = 0, kLongClickAllowed = 1, kOpening = 2 };

    static ListTableViewNode1* create(TWPopLayer* owner, const char* plist, float x, float y, int tag);

    ListTableViewNode1(TWPopLayer* owner, const char* plist);
    ~ListTableViewNode1() override;

    using engine::WidgetWindow::init;
    bool init(float x, float y, int tag);
    bool createNewGird(const engine::Value& dictionary, float x, float y, int tag);
    engine::Node* gridviewDataSource(engine::Node* convertCell, unsigned index);
    void buttonView(int count);
    void iconbuttonView(int count);

    // The listeners of the list's buttons, grid and window.
    virtual void onClick(engine::Ref* sender);
    bool onLongClick(engine::Ref* sender, engine::Touch* touch);
    void onLayoutTouchMovedAfterLongClick(engine::Ref* sender, engine::Touch* touch, float duration);
    using engine::WidgetWindow::onTouchEnded;
    void onTouchEnded(engine::Ref* sender, engine::Touch* touch, float duration);
    void onScrolling(engine::ScrollView* sender);

    // What the owner reads.
    engine::Node* getContainer() const { return m_container; }
    engine::GridView* getGridView() const { return m_gridView; }
    const std::string& getPlist() const { return m_plist; }
    int getCellCount() const { return m_cellCount; }
    int getTagBase() const { return m_tagBase; }
    const engine::Size& getCellSize() const { return m_cellSize; }
    int getLongClickState() const { return m_longClickState; }
    float getListY() const { return m_listY; }
    // The button of entry `index`: a fixed button, or the button of a grid cell
    // that shows now; null otherwise.
    engine::Button* buttonAt(int index) const;

    // From a button of a list grid: its cell, the grid's container and the grid
    // (null where the sender is not in a grid).
    static engine::Node* cellOf(engine::Ref* sender);
    static engine::Node* containerOf(engine::Ref* sender);
    static engine::GridView* gridOf(engine::Ref* sender);

private:
    engine::Value m_listConfig;
    TWPopLayer* m_owner = nullptr;
    std::string m_plist;
    int m_cellCount = 0;
    engine::Node* m_container = nullptr;
    engine::GridView* m_gridView = nullptr;
    int m_tagBase = 0;
    engine::Size m_cellSize;
    int m_longClickState = kFixedButtons;
    float m_listY = 0;
};
