/*
 * Turns a configuration file into a scrolling grid of picture buttons and hands their events to
 * the owner. The constructor looks into the file to settle the orientation, init checks keys and
 * pictures, and createNewGird builds the grid, which calls back gridviewDataSource for its cells.
 * The cells are built from m_listConfig, m_cellSize, m_turned and m_tagBase, so these have to be
 * set before the grid is filled. While the grid moves, onScrolling holds it within the ends of its
 * column.
 */
#include "leisure/ListTableViewNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/GridView.h"
#include "kids/KSVisibleRect.h"
#include "leisure/ListCell.h"
#include "leisure/ListConfig.h"
#include "shell/TWPopLayer.h"

namespace {
constexpr int kBgTag = 176;
constexpr int kDefaultBgZ = 19;
constexpr int kGridZ = 10;
constexpr float kOpeningTime = 1;

// The orientation is wanted in the constructor, before init loads the file, so the file is read
// here separately. A null path, an unreadable file and a missing key all give false, which the
// constructor takes as "turned".
bool hasRotateKey(const char* plist) {
    // Only the key's presence counts; an unreadable file is refused later by init.
    std::vector<unsigned char> bytes;
    engine::Value cfg;
    return plist && engine::FileUtils::instance().readFile(plist, bytes) &&
           engine::Plist::tryParse(bytes.data(), bytes.size(), cfg) && cfg.has("isRotateH");
}
} // namespace

// A list that fails init is deleted here at once. A successful one is autoreleased, so the caller
// has to add it to a parent or retain it to keep it.
ListTableViewNode* ListTableViewNode::create(TWPopLayer* owner, const char* plist, float x, float y, int tag) {
    engine::log("ListTableViewNode::create");
    auto* list = new ListTableViewNode(owner, plist);
    if (list->init(x, y, tag)) {
        list->autorelease();
        return list;
    }
    delete list;
    return nullptr;
}

// The owner is held as a plain pointer without being retained, and may be null, in which case
// events are dropped. A null path becomes "", which load refuses.
ListTableViewNode::ListTableViewNode(TWPopLayer* owner, const char* plist)
    : m_owner(owner), m_plist(plist ? plist : "") {
    engine::log("ListTableViewNode::ListTableViewNode");
    m_turned = !hasRotateKey(plist);
    m_maxLength = m_turned ? kTurnedLength : kUprightLength;
}

ListTableViewNode::~ListTableViewNode() = default;

bool ListTableViewNode::init(float x, float y, int tag) {
    engine::log("ListTableViewNode::init");
    if (!WidgetWindow::init()) return false;
    setPosition(0, 0);

    // Everything the list reads is checked before anything is built, so a refused
    // list leaves nothing behind in its owner.
    ListConfig cfg("ListTableViewNode", m_plist);
    if (!cfg.load()) return false;
    std::string bg, normal, selected, tool, next, dragable;
    engine::Vec2 bgLocation, start, cellSize, cellNum;
    if (!cfg.requirePoint("Start", start) || !cfg.requirePoint("GDSize", cellSize) ||
        !cfg.requirePoint("CellNum", cellNum) || !cfg.requireText("imagenormal", normal) ||
        !cfg.requireText("imageselect", selected) || !cfg.requireText("buttontool", tool) ||
        !cfg.requireText("NEXT", next) || !cfg.requireText("Dragable", dragable))
        return false;
    const bool hasBg = cfg.has("Bg");
    // The background is optional, but once "Bg" is present its text and "BgLocation" must both be
    // valid. A picture that then fails to load only costs the background, not the list.
    if (hasBg && (!cfg.requireText("Bg", bg) || !cfg.requirePoint("BgLocation", bgLocation))) return false;
    // Only x of the point "CellNum" counts: "{6,1}" gives 6 entries. With zero or less the loop
    // below checks nothing and the grid is built empty.
    const int count = static_cast<int>(cellNum.x);
    const bool categories = next == "t";
    std::string target, scratch;
    if (!categories && !cfg.requireText("imagetarget", target)) return false;
    for (int i = 0; i < count; ++i) {
        if (!cfg.requirePicture("imagenormal", ListConfig::pictureOf(normal, i)) ||
            !cfg.requirePicture("imageselect", ListConfig::pictureOf(selected, i)))
            return false;
        // The name is read just to prove it is there; the button gets its text later from the same
        // dictionary.
        if (categories && !cfg.requireName(i, scratch)) return false;
    }
    if (tool != "empty" && !cfg.requirePicture("buttontool", tool)) return false;

    m_listConfig = cfg.dict();
    if (hasBg) {
        int z = m_listConfig.has("BgZorder") ? m_listConfig["BgZorder"].asInt(kDefaultBgZ) : kDefaultBgZ;
        if (engine::Sprite* picture = cfg.optionalPicture("Bg", bg)) {
            // The picture becomes a child of the owner, not of this list, so its z is weighed
            // against the owner's other children and removing the list does not remove it.
            if (m_owner) m_owner->addChild(picture, z, kBgTag);
            setContentSize(engine::Director::instance().getVisibleSize());
            kids::KSVisibleRect::setPosition(picture, bgLocation.x, bgLocation.y, kids::BorderLeft, kids::BorderAbsoluteY);
        }
    }
    // Has to come before createNewGird, because the cells built for the grid tag their buttons
    // with it.
    m_tagBase = static_cast<int>(start.x);

    if (!createNewGird(m_listConfig, x, y, tag)) return false;

    setOnTouchMovedAfterLongClickListener([this](engine::Widget* sender, engine::Touch* touch, float duration) {
        onLayoutTouchMovedAfterLongClick(sender, touch, duration);
    });
    setOnTouchEndedAfterLongClickListener([this](engine::Widget* sender, engine::Touch* touch, float duration) {
        onTouchEnded(sender, touch, duration);
    });
    return true;
}

// Reads its keys without checking them, so the dictionary must have passed the checks in init. The
// tag is given to both the list and the grid's container.
bool ListTableViewNode::createNewGird(const engine::Value& dictionary, float x, float y, int tag) {
    engine::log("ListTableViewNode::createNewGird");
    setMultiTouchEnabled(false);
    setTag(tag);
    m_listConfig = dictionary;
    engine::Vec2 size = engine::pointFromString(m_listConfig["GDSize"].asString());
    m_cellSize = engine::Size(size.x, size.y);
    m_cellCount = std::max(0, static_cast<int>(engine::pointFromString(m_listConfig["CellNum"].asString()).x));

    const float column = m_cellCount * m_cellSize.height;
    // The view is no longer than the column, so a short list leaves no empty stretch. Eight cells
    // of height 100 make a column of 800, shown through 600 when turned and 540 when upright.
    const float viewLength = std::min(column, m_maxLength);
    m_gridView = engine::GridView::create(engine::Size(m_cellSize.width, viewLength), m_cellSize,
                                          static_cast<unsigned>(m_cellCount),
                                          [this](engine::Node* convert, unsigned index) {
                                              return gridviewDataSource(convert, index);
                                          });
    if (!m_gridView) return false;
    m_gridView->setColumns(1);
    addChild(m_gridView, kGridZ);
    // A vertical grid turned a quarter round reads as a horizontal strip.
    if (m_turned) m_gridView->setRotation(90);
    // Any text other than "f" leaves the grid draggable.
    if (m_listConfig["Dragable"].asString() == "f") m_gridView->setDragable(false);
    m_container = m_gridView->getContainer();
    m_container->setTag(tag);
    kids::KSVisibleRect::setPosition(m_gridView, x, y, kids::BorderLeft, kids::BorderBottom);
    m_gridView->setAutoRelocate(true);
    m_gridView->reloadData();
    // Registered after reloadData, so offset changes made while filling the grid do not reach
    // onScrolling, whereas the opening movement below can.
    m_gridView->setOnScrollingListener([this](engine::ScrollView* sender) { onScrolling(sender); });
    // The top of the column lies at view length minus column: 600 - 800 = -200 in the turned
    // example of eight cells. Lists of fewer than four entries skip the movement.
    if (m_cellCount >= 4) m_gridView->setContentOffsetEaseIn(engine::Vec2(0, viewLength - column), kOpeningTime, 1);
    return true;
}

// Builds a fresh cell and button for each request, even when an old cell is handed in. The button
// sits in the middle of the cell, so turning or scaling it keeps it centred.
engine::Node* ListTableViewNode::gridviewDataSource(engine::Node* convertCell, unsigned index) {
    engine::log("ListTableViewNode::gridviewDataSource");
    engine::log("m_plist :%s", m_plist.c_str());
    const int i = static_cast<int>(index);
    engine::Node* cell = ListCell::makeCell(convertCell, m_cellSize);
    engine::Button* button = ListCell::makeButton(m_listConfig, i);
    if (!button) return cell;   // checked at init; only a picture removed since then gets here
    button->setOnClickListener([this](engine::Button* sender) { onClick(sender); });
    button->setPosition(m_cellSize.width * 0.5f, m_cellSize.height * 0.5f);
    if (m_listConfig.has("Scale")) button->setScale(m_listConfig["Scale"].asFloat(1));
    // Upright again inside the turned grid.
    if (m_turned) button->setRotation(-90);
    ListCell::fill(cell, button, m_listConfig, i, m_tagBase);
    return cell;
}

void ListTableViewNode::onClick(engine::Ref* sender) {
    if (m_owner) m_owner->onClick(sender);
}

bool ListTableViewNode::onLongClick(engine::Ref* sender, engine::Touch* touch) {
    return m_owner ? m_owner->onLongClick(sender, touch) : false;
}

void ListTableViewNode::onLayoutTouchMovedAfterLongClick(engine::Ref* sender, engine::Touch* touch, float duration) {
    if (m_owner) m_owner->onLayoutTouchMovedAfterLongClick(sender, touch, duration);
}

// The owner's counterpart has another name, onCWTouchEnded; the other events keep theirs.
void ListTableViewNode::onTouchEnded(engine::Ref* sender, engine::Touch* touch, float duration) {
    if (m_owner) m_owner->onCWTouchEnded(sender, touch, duration);
}

// Offset 0 shows the bottom of the column and -reach its top. With a reach of 200, an offset of 30
// is put back to the bottom and one of -230 to the top, while values between are left alone.
void ListTableViewNode::onScrolling(engine::ScrollView* sender) {
    if (!sender) return;
    const int reach = static_cast<int>(m_cellCount * m_cellSize.height - sender->getViewSize().height);
    const int y = static_cast<int>(sender->getContentOffset().y);
    if (y > 0) sender->setContentOffsetToBottom();
    else if (y < -reach) sender->setContentOffsetToTop();
}

// Looks for the tag that fill gave the button: with a base of 100, entry 3 is the child tagged 103
// of its cell. A cell that was left without a button gives null.
engine::Button* ListTableViewNode::buttonAt(int index) const {
    if (!m_gridView || index < 0) return nullptr;
    engine::Node* cell = m_gridView->cellAtIndex(static_cast<unsigned>(index));
    return cell ? dynamic_cast<engine::Button*>(cell->getChildByTag(m_tagBase + index)) : nullptr;
}
