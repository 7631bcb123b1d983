/*
 * Builds either a bar of fixed buttons or a scrolling grid from one configuration file, and hands
 * the events of both to the owner. init checks the keys and pictures, then createNewGird picks the
 * form by the number of entries: below five the buttons are added straight to the list, from five
 * on gridviewDataSource supplies them in cells. A grid opens with its touches off and
 * m_longClickState at kOpening; onScrolling switches both over when the first item reaches the
 * top. The static helpers lead from an event's sender back to its cell, container and grid.
 */
#include "leisure/ListTableViewNode1.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Parse.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/GridView.h"
#include "kids/KSVisibleRect.h"
#include "leisure/ListCell.h"
#include "leisure/ListConfig.h"
#include "shell/TWPopLayer.h"

namespace {
// The grid shows at most this much of its column.
constexpr float kMaxViewHeight = 560;
// Offsets above this (the last items pulled far up) are held there.
constexpr float kMaxPull = 400;
constexpr float kOpeningTime = 3;
constexpr int kBgZ = 19;
constexpr int kButtonZ = 1;
constexpr int kGridZ = 10;
} // namespace

// A list refused by init is deleted before anyone else can hold it. An accepted one is
// autoreleased, so it lasts only if the caller adds it to a parent or retains it.
ListTableViewNode1* ListTableViewNode1::create(TWPopLayer* owner, const char* plist, float x, float y, int tag) {
    auto* list = new ListTableViewNode1(owner, plist);
    if (list->init(x, y, tag)) {
        list->autorelease();
        return list;
    }
    delete list;
    return nullptr;
}

// The owner is not retained and may be null; the handlers test for that and then do nothing. A
// null path turns into "", which makes init fail.
ListTableViewNode1::ListTableViewNode1(TWPopLayer* owner, const char* plist)
    : m_owner(owner), m_plist(plist ? plist : "") {}

ListTableViewNode1::~ListTableViewNode1() = default;

bool ListTableViewNode1::init(float x, float y, int tag) {
    if (!WidgetWindow::init()) return false;
    setPosition(0, 0);

    // Everything the list reads is checked before anything is built, so a refused
    // list leaves nothing behind in its owner.
    ListConfig cfg("ListTableViewNode1", m_plist);
    if (!cfg.load()) return false;
    std::string bg, normal, selected, tool, next, dragable;
    engine::Vec2 bgLocation, start, cellSize, cellNum, bgTag;
    if (!cfg.requireText("Bg", bg) || !cfg.requirePoint("BgLocation", bgLocation) ||
        !cfg.requirePoint("Start", start) || !cfg.requirePoint("GDSize", cellSize) ||
        !cfg.requirePoint("CellNum", cellNum) || !cfg.requireText("imagenormal", normal) ||
        !cfg.requireText("imageselect", selected) || !cfg.requireText("buttontool", tool) ||
        !cfg.requireText("NEXT", next) || !cfg.requireText("Dragable", dragable))
        return false;
    // "empty" stands for no background, though the keys "Bg" and "BgLocation" must still be
    // present. A real picture also needs "BgTag", whose x becomes its tag in the owner.
    if (bg != "empty" && !cfg.requirePoint("BgTag", bgTag)) return false;
    const int count = static_cast<int>(cellNum.x);
    // This limit has to agree with the one in createNewGird. If they drifted apart, a form could
    // be built whose names or back picture had not been checked.
    const bool grid = count >= 5;
    // The buttons of a bar always take their text from "Name", whatever "NEXT" says; in a grid
    // "NEXT" decides between names and pictures.
    const bool names = !grid || next == "t";
    std::string target, scratch;
    if (!names && !cfg.requireText("imagetarget", target)) return false;
    for (int i = 0; i < count; ++i) {
        if (!cfg.requirePicture("imagenormal", ListConfig::pictureOf(normal, i)) ||
            !cfg.requirePicture("imageselect", ListConfig::pictureOf(selected, i)))
            return false;
        if (names && !cfg.requireName(i, scratch)) return false;
    }
    // A bar has no cells to put the back picture in, so the picture is checked for grids alone.
    if (grid && tool != "empty" && !cfg.requirePicture("buttontool", tool)) return false;

    m_listConfig = cfg.dict();
    (void)m_listConfig["isRoateH"];   // read by older lists; it changes nothing
    setContentSize(engine::Director::instance().getVisibleSize());
    // Needed before createNewGird, which tags a bar's buttons on the spot.
    m_tagBase = static_cast<int>(start.x);

    if (bg != "empty") {
        if (engine::Sprite* picture = cfg.optionalPicture("Bg", bg)) {
            kids::KSVisibleRect::setPosition(picture, bgLocation.x, bgLocation.y, kids::BorderLeft, kids::BorderAbsoluteY);
            // The owner becomes the parent, so the picture is layered among the owner's children
            // and stays there when this list is removed.
            if (m_owner) m_owner->addChild(picture, kBgZ, static_cast<int>(bgTag.x));
        }
    }

    if (!createNewGird(m_listConfig, x, y, tag)) return false;

    setOnTouchMovedAfterLongClickListener([this](engine::Widget* sender, engine::Touch* touch, float duration) {
        onLayoutTouchMovedAfterLongClick(sender, touch, duration);
    });
    setOnTouchEndedAfterLongClickListener([this](engine::Widget* sender, engine::Touch* touch, float duration) {
        onTouchEnded(sender, touch, duration);
    });
    return true;
}

// Expects a dictionary that init has checked, since the texts are turned into points here without
// a test. A bar ignores x, and buttonView ignores y as well; only the icon bar and the grid use
// the given y.
bool ListTableViewNode1::createNewGird(const engine::Value& dictionary, float x, float y, int tag) {
    setMultiTouchEnabled(false);
    setTag(tag);
    // Kept before the forms part, because iconbuttonView reads it for the height of its buttons.
    m_listY = y;
    m_listConfig = dictionary;
    engine::Vec2 size = engine::pointFromString(m_listConfig["GDSize"].asString());
    m_cellSize = engine::Size(size.x, size.y);
    m_cellCount = static_cast<int>(engine::pointFromString(m_listConfig["CellNum"].asString()).x);

    // A bar leaves m_gridView and m_container null and the state at kFixedButtons, which is how
    // buttonAt and onLongClick tell it from a grid. A count of zero or less gives a bar without
    // buttons and still succeeds.
    if (m_cellCount < 5) {
        if (m_cellCount == 3) iconbuttonView(3);
        else buttonView(m_cellCount);
        return true;
    }

    const float column = m_cellCount * m_cellSize.height;
    // Ten cells of height 100 make a column of 1000 seen through a view of 560; five such cells
    // need only 500, and the view shrinks to that.
    const float viewHeight = std::min(column, kMaxViewHeight);
    m_gridView = engine::GridView::create(engine::Size(m_cellSize.width, viewHeight), m_cellSize,
                                          static_cast<unsigned>(m_cellCount),
                                          [this](engine::Node* convert, unsigned index) {
                                              return gridviewDataSource(convert, index);
                                          });
    if (!m_gridView) return false;
    m_gridView->setColumns(1);
    addChild(m_gridView, kGridZ);
    if (m_listConfig["Dragable"].asString() == "f") m_gridView->setDragable(false);
    m_container = m_gridView->getContainer();
    m_container->setTag(tag);
    kids::KSVisibleRect::setPosition(m_gridView, x, y, kids::BorderLeft, kids::BorderAbsoluteY);
    m_gridView->setAutoRelocate(true);
    m_gridView->reloadData();
    // Must be in place before the opening scroll starts, because onScrolling is what notices its
    // arrival and turns the touches on.
    m_gridView->setOnScrollingListener([this](engine::ScrollView* sender) { onScrolling(sender); });

    // The items scroll in from below the view until the first one stands at the top;
    // only then can they be touched.
    m_gridView->setTouchEnble_wex(false);
    // The target is the offset at which the first item is at the top: 560 - 1000 = -440 for ten
    // cells of height 100.
    m_gridView->setContentOffsetEaseIn(engine::Vec2(0, viewHeight - column), kOpeningTime, 1);
    // Until onScrolling changes this, onLongClick answers false.
    m_longClickState = kOpening;
    return true;
}

// Places the buttons in a row 230 apart at the list's y: three entries stand at x 150, 380 and
// 610. An entry whose button cannot be made leaves its place empty and the others do not move up.
void ListTableViewNode1::iconbuttonView(int count) {
    for (int i = 0; i < count; ++i) {
        engine::Button* button = ListCell::makeButton(m_listConfig, i);
        if (!button) continue;
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setScale(0.8f);
        button->setOnClickListener([this](engine::Button* sender) { onClick(sender); });
        kids::KSVisibleRect::setPosition(button, 150 + 230.0f * i, m_listY, kids::BorderLeft, kids::BorderAbsoluteY);
        addChild(button, kButtonZ);
        button->setTag(m_tagBase + i);
        ListCell::giveText(button, m_listConfig["LIST"][i]["Name"].asString());
    }
}

// Uses positions fixed in the code. The key "add" with the text "true" selects another place for
// the second and third buttons; the first is unaffected.
void ListTableViewNode1::buttonView(int count) {
    const bool add = m_listConfig["add"].asString() == "true";
    for (int i = 0; i < count; ++i) {
        engine::Button* button = ListCell::makeButton(m_listConfig, i);
        if (!button) continue;
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setOnClickListener([this](engine::Button* sender) { onClick(sender); });
        switch (i) {
        case 0: kids::KSVisibleRect::setPosition(button, 384, 68, kids::BorderLeft, kids::BorderAbsoluteY); break;
        case 1: button->setPosition(add ? engine::Vec2(185, 189) : engine::Vec2(569, 198)); break;
        case 2: button->setPosition(add ? engine::Vec2(313, 210) : engine::Vec2(697, 157)); break;
        default: break;   // later entries stay at the list's origin
        }
        addChild(button, kButtonZ);
        button->setTag(m_tagBase + i);
        ListCell::giveText(button, m_listConfig["LIST"][i]["Name"].asString());
    }
}

// Makes a new button for each request, even when an old cell is handed in, so the listeners and
// the position have to be set again each time.
engine::Node* ListTableViewNode1::gridviewDataSource(engine::Node* convertCell, unsigned index) {
    const bool dragable = m_listConfig["Dragable"].asString() != "f";
    const bool add = m_listConfig["add"].asString() == "true";
    const float w = m_cellSize.width, h = m_cellSize.height;
    const int i = static_cast<int>(index);

    const bool reused = convertCell != nullptr;
    engine::Node* cell = ListCell::makeCell(convertCell, m_cellSize);
    engine::Button* button = ListCell::makeButton(m_listConfig, i);
    if (!button) return cell;   // checked at init; only a picture removed since then gets here
    button->setOnClickListener([this](engine::Button* sender) { onClick(sender); });
    // With "Dragable" set to "f" the button gets no long-press listener, so such a list reports
    // taps but no long presses.
    if (dragable)
        button->setOnLongClickListener([this](engine::Button* sender, engine::Touch* touch) {
            return onLongClick(sender, touch);
        });
    // Draggable lists and replaced cells put the button 15 right of the middle: a cell 120 wide
    // gives x 75. The x values set by hand below apply to first-time cells of a list that cannot
    // be dragged.
    if (reused || dragable) {
        button->setPosition(15 + w * 0.5f, h * 0.5f);
    } else {
        switch (i) {
        case 0: button->setPosition(add ? 72.0f : 115.0f, h * 0.5f); break;
        case 1: button->setPosition(90, h * 0.5f); break;
        case 2: button->setPosition(add ? 115.0f : 70.0f, h * 0.5f); break;
        default: break;
        }
    }
    ListCell::fill(cell, button, m_listConfig, i, m_tagBase);
    return cell;
}

void ListTableViewNode1::onClick(engine::Ref* sender) {
    if (m_owner) m_owner->onClick(sender);
}

// The state is tested before the owner is asked, so a press during the opening scroll is turned
// down here and the owner does not hear of it.
bool ListTableViewNode1::onLongClick(engine::Ref* sender, engine::Touch* touch) {
    if (m_longClickState != kLongClickAllowed || !m_owner) return false;
    return m_owner->onLongClick(sender, touch);
}

void ListTableViewNode1::onLayoutTouchMovedAfterLongClick(engine::Ref* sender, engine::Touch* touch, float duration) {
    if (m_owner) m_owner->onLayoutTouchMovedAfterLongClick(sender, touch, duration);
}

// Passed on under another name, onCWTouchEnded, unlike the other events.
void ListTableViewNode1::onTouchEnded(engine::Ref* sender, engine::Touch* touch, float duration) {
    if (m_owner) m_owner->onCWTouchEnded(sender, touch, duration);
}

// Does two jobs on each movement: it keeps the offset between the top and the permitted pull, and
// it ends the opening phase.
void ListTableViewNode1::onScrolling(engine::ScrollView* sender) {
    if (!sender) return;
    // How far the column reaches beyond the view: the top offset is -reach.
    const int reach = static_cast<int>(m_cellCount * m_cellSize.height - sender->getViewSize().height);
    // Whole numbers are compared, so an offset of -440.5 counts as -440 and the top is recognised
    // without an exact match of fractions.
    int y = static_cast<int>(sender->getContentOffset().y);
    if (y > kMaxPull) sender->setContentOffset(engine::Vec2(0, kMaxPull));
    else if (y < -reach) sender->setContentOffsetToTop();
    // Read again because the lines above may have just moved the grid to the top, which has to
    // count as arrival.
    y = static_cast<int>(sender->getContentOffset().y);
    // The grid's own touch flag marks the opening as unfinished, so later visits to the top skip
    // this block while touches are on. It is separate from the window's setTouchEnabled, which the
    // owner uses.
    if (y == -reach && !sender->getTouchEnble_wex()) {
        sender->setTouchEnble_wex(true);
        m_longClickState = kLongClickAllowed;
    }
}

// The buttons of a bar are children of the list itself, those of a grid are children of their
// cells, hence the two searches. Both go by the tag: base 200 and entry 4 give 204.
engine::Button* ListTableViewNode1::buttonAt(int index) const {
    if (!m_gridView) return dynamic_cast<engine::Button*>(getChildByTag(m_tagBase + index));
    if (index < 0) return nullptr;
    engine::Node* cell = m_gridView->cellAtIndex(static_cast<unsigned>(index));
    return cell ? dynamic_cast<engine::Button*>(cell->getChildByTag(m_tagBase + index)) : nullptr;
}

// Climbs from button to cell to container and accepts the cell only if the next parent is a
// GridView. A bar's button has the list as its parent and fails that test, and a null sender gives
// null too.
engine::Node* ListTableViewNode1::cellOf(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    engine::Node* cell = button ? button->getParent() : nullptr;
    return cell && cell->getParent() && dynamic_cast<engine::GridView*>(cell->getParent()->getParent()) ? cell : nullptr;
}

// Relies on cellOf having proved the chain of parents, so a cell that is not null has a container.
engine::Node* ListTableViewNode1::containerOf(engine::Ref* sender) {
    engine::Node* cell = cellOf(sender);
    return cell ? cell->getParent() : nullptr;
}

// The cast is repeated to get the grid's type; null here means that the sender was not a button in
// a grid.
engine::GridView* ListTableViewNode1::gridOf(engine::Ref* sender) {
    engine::Node* container = containerOf(sender);
    return container ? dynamic_cast<engine::GridView*>(container->getParent()) : nullptr;
}
