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

// A wardrobe list of the knitting scene, built entirely from its configuration
// file: always a grid of one column whose items can only be tapped. Without the
// key "isRotateH" the grid is turned by 90 degrees into a horizontal strip (its
// buttons turned back upright) and shows up to 600 units of it; with the key it
// stands upright and shows up to 540.
//
// A tap goes to the owner's onClick with the list's engine::Button as sender:
// its text is a category's "Name" or an item's picture path, its tag the list's
// "Start" plus the entry's index; its parent is its cell (tag: the index for
// categories, -1 for items), the cell's parent the container, the container's
// parent the grid.
//
// The owner adds the list to itself and switches its touches with
// setTouchEnabled. A configuration that cannot be read, lacks a key the list
// needs, or names a button picture that cannot be loaded makes create return
// null, with one log line naming the file and key.
class ListTableViewNode : public engine::WidgetWindow {
public:
    // The visible length of the grid.
    static constexpr float kUprightLength = 540;
    static constexpr float kTurnedLength = 600;

    static ListTableViewNode* create(TWPopLayer* owner, const char* plist, float x, float y, int tag);

    ListTableViewNode(TWPopLayer* owner, const char* plist);
    ~ListTableViewNode() override;

    using engine::WidgetWindow::init;
    bool init(float x, float y, int tag);
    bool createNewGird(const engine::Value& dictionary, float x, float y, int tag);
    engine::Node* gridviewDataSource(engine::Node* convertCell, unsigned index);

    virtual void onClick(engine::Ref* sender);
    bool onLongClick(engine::Ref* sender, engine::Touch* touch);
    void onLayoutTouchMovedAfterLongClick(engine::Ref* sender, engine::Touch* touch, float duration);
    using engine::WidgetWindow::onTouchEnded;
    void onTouchEnded(engine::Ref* sender, engine::Touch* touch, float duration);
    void onScrolling(engine::ScrollView* sender);

    engine::Node* getContainer() const { return m_container; }
    engine::GridView* getGridView() const { return m_gridView; }
    const std::string& getPlist() const { return m_plist; }
    int getCellCount() const { return m_cellCount; }
    int getTagBase() const { return m_tagBase; }
    const engine::Size& getCellSize() const { return m_cellSize; }
    float getMaxLength() const { return m_maxLength; }
    // Whether the grid is turned into a horizontal strip (no "isRotateH").
    bool isTurned() const { return m_turned; }
    // The button of entry `index` when its cell shows now; null otherwise.
    engine::Button* buttonAt(int index) const;

private:
    engine::Value m_listConfig;
    TWPopLayer* m_owner = nullptr;
    std::string m_plist;
    int m_cellCount = 0;
    engine::Size m_cellSize;
    engine::Node* m_container = nullptr;
    engine::GridView* m_gridView = nullptr;
    int m_tagBase = 0;
    float m_maxLength = kTurnedLength;
    bool m_turned = true;
};
