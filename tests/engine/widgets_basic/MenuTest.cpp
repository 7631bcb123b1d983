/*
 * Sends simulated touches to menus and checks, in exact order, what their items are told. Items
 * and a layer under the menu write into one shared journal; a "floor" line means that the menu let
 * the touch through, and its absence that the menu kept it. A test calls build(), moves fingers
 * through the harness and then calls take(), which also empties the journal, so each check covers
 * only what happened since the last one. The tests of pictures read pixels instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

#include "NodeRenderFixture.h"

using namespace engine;
using namespace nodetest;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

// A picture item that writes down what the menu does to it. The journal is shared, so
// it outlives items that are still selected when the application shuts down.
class JournalItem : public MenuItemSprite {
public:
    static JournalItem* create(const std::string& name, const Journal& journal) {
        auto* item = new JournalItem();
        item->m_name = name;
        item->m_journal = journal;
        Sprite* normal = Sprite::createWithTexture(Texture::createSolid(80, 40, Color4B(0, 200, 0, 255)));
        Sprite* pressed = Sprite::createWithTexture(Texture::createSolid(80, 40, Color4B(200, 0, 0, 255)));
        // The callback holds the item as a plain pointer without retaining it, so the item does
        // not keep itself alive through its own callback. A sender other than the item changes the
        // line written, which makes the exact comparisons fail.
        item->initWithNormalSprite(normal, pressed, nullptr, [item](Ref* sender) {
            item->m_journal->push_back(item->m_name + " activated" + (sender == item ? "" : " by a stranger"));
        });
        item->autorelease();
        return item;
    }
    // The base class still does its own work; the journal line is only added after it.
    void selected() override {
        MenuItemSprite::selected();
        m_journal->push_back(m_name + " selected");
    }
    void unselected() override {
        MenuItemSprite::unselected();
        m_journal->push_back(m_name + " unselected");
    }

private:
    std::string m_name;
    Journal m_journal;
};

// A full-screen layer under the menu that writes down the touches it is offered.
class FloorLayer : public Layer {
public:
    static FloorLayer* create(const Journal& journal) {
        auto* layer = new FloorLayer();
        layer->init();
        // Set before touches are enabled, because onTouchBegan() uses the journal without checking
        // it.
        layer->m_journal = journal;
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Only the start of a touch is written, so a whole tap leaves one "floor" line.
    bool onTouchBegan(Touch*) override {
        m_journal->push_back("floor");
        return true;
    }

private:
    Journal m_journal;
};

class MenuTest : public NodeRenderFixture {
protected:
    MenuTest() : journal(std::make_shared<std::vector<std::string>>()) {}

    // Items A at (200, 500) and B at (400, 500), each 80 x 40, in a menu at (0, 0).
    void build() {
        a = JournalItem::create("A", journal);
        a->setPosition(200, 500);
        b = JournalItem::create("B", journal);
        b->setPosition(400, 500);
        menu = Menu::create(a, b, nullptr);
        scene->addChild(FloorLayer::create(journal));
        // The order of 10 puts the menu above the floor layer, which is added with the default
        // order.
        scene->addChild(menu, 10);
    }
    std::vector<std::string> take() {
        // The vector is copied and then emptied in place. The items and the layer hold the same
        // pointer, so giving the fixture a new vector instead would cut it off from their later
        // lines.
        std::vector<std::string> out = *journal;
        journal->clear();
        return out;
    }

    Journal journal;
    JournalItem* a = nullptr;
    JournalItem* b = nullptr;
    Menu* menu = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(MenuTest, SelectionFollowsTheFingerAndTheItemUnderItAtTheEndIsActivated) {
    build();
    // Item A covers x 160..240 and y 480..520, item B x 360..440 at the same height. The points
    // used here lie inside or outside these boxes: (230, 505) is still on A, (420, 510) is on B.
    h.down(1, Vec2(190, 495));
    EXPECT_EQ(take(), Lines({"A selected"}));
    EXPECT_EQ(menu->getSelectedItem(), a);
    h.move(1, Vec2(230, 505));   // still on A
    EXPECT_EQ(take(), Lines());
    h.move(1, Vec2(420, 510));
    EXPECT_EQ(take(), Lines({"A unselected", "B selected"}));
    h.move(1, Vec2(300, 700));   // between items
    EXPECT_EQ(take(), Lines({"B unselected"}));
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    h.move(1, Vec2(405, 490));
    EXPECT_EQ(take(), Lines({"B selected"}));
    h.up(1, Vec2(405, 490));
    // The item is unselected before its callback runs, so it is back in its normal state by the
    // time the callback acts.
    EXPECT_EQ(take(), Lines({"B unselected", "B activated"}));
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(MenuTest, LiftingOrCancellingAwayFromTheItemsActivatesNothing) {
    build();
    h.down(1, Vec2(200, 500));
    h.move(1, Vec2(600, 900));
    h.up(1, Vec2(600, 900));
    EXPECT_EQ(take(), Lines({"A selected", "A unselected"}));

    h.down(2, Vec2(400, 500));
    // The finger is still on B, where lifting it would activate the item; a cancelled touch only
    // unselects it.
    h.cancel(2);
    EXPECT_EQ(take(), Lines({"B selected", "B unselected"}));
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(MenuTest, MenuSwallowsTouchesOnItemsAndLetsOthersThrough) {
    build();
    TouchHandler* handler = Director::instance().touchDispatcher().findHandler(menu);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->priority(), -128);
    EXPECT_TRUE(handler->swallows());

    // The tap on A is claimed and swallowed, so the floor never sees it. The point (300, 300) hits
    // no item, so the menu does not claim that touch and it goes on to the layer.
    h.tap(Vec2(200, 500));
    EXPECT_EQ(take(), Lines({"A selected", "A unselected", "A activated"}));
    h.tap(Vec2(300, 300));
    EXPECT_EQ(take(), Lines({"floor"}));
}

TEST_F(MenuTest, DisabledHiddenAndShrunkItemsAreNotSelected) {
    build();
    a->setEnabled(false);
    h.tap(Vec2(200, 500));
    EXPECT_EQ(take(), Lines({"floor"}));

    // A finger that starts on B and slides onto the disabled A drops B and selects nothing.
    h.down(1, Vec2(400, 500));
    h.move(1, Vec2(200, 500));
    h.up(1, Vec2(200, 500));
    // There is no "floor" line either: the menu claimed this touch when it began on B, and sliding
    // off B does not hand it on.
    EXPECT_EQ(take(), Lines({"B selected", "B unselected"}));

    // Enabled again first, so that being hidden is the only reason left for the item to be passed
    // over.
    a->setEnabled(true);
    a->setVisible(false);
    h.tap(Vec2(200, 500));
    EXPECT_EQ(take(), Lines({"floor"}));

    // Scaled to nothing (a button that has not arrived yet), nothing of it can be hit,
    // not even at the point it shrank to.
    a->setVisible(true);
    a->setScale(0);
    h.tap(Vec2(200, 500));
    EXPECT_EQ(take(), Lines({"floor"}));
    // Scaled up, its whole drawn area counts.
    a->setScale(2);
    // At twice its size A covers x 120..280 and y 460..540. The point (275, 535) is inside that
    // area but well outside the unscaled box, which ends at (240, 520).
    h.tap(Vec2(275, 535));
    EXPECT_EQ(take(), Lines({"A selected", "A unselected", "A activated"}));
}

TEST_F(MenuTest, HiddenOrDisabledMenuClaimsNothing) {
    build();
    menu->setVisible(false);
    h.tap(Vec2(200, 500));
    menu->setVisible(true);
    menu->setEnabled(false);
    h.tap(Vec2(200, 500));
    menu->setEnabled(true);
    // A menu inside a hidden parent is hidden too.
    Node* holder = Node::create();
    scene->addChild(holder, 20);
    // Leaving its parent could release the last reference to the menu and destroy it. The extra
    // one keeps it alive until the holder has taken it over.
    menu->retain();
    menu->removeFromParent();
    holder->addChild(menu);
    menu->release();
    holder->setVisible(false);
    h.tap(Vec2(200, 500));
    // One line for each of the three taps so far: on the hidden menu, the disabled one and the one
    // in a hidden parent.
    EXPECT_EQ(take(), Lines({"floor", "floor", "floor"}));
    holder->setVisible(true);
    h.tap(Vec2(200, 500));
    EXPECT_EQ(take(), Lines({"A selected", "A unselected", "A activated"}));
}

TEST_F(MenuTest, MenuFollowsOneFingerAtATime) {
    build();
    h.down(1, Vec2(200, 500));
    h.down(2, Vec2(400, 500));    // the menu is busy: the second finger goes to the floor
    // Finger 2 slides onto A and is lifted there, but the menu does not follow it, so nothing is
    // written and A stays selected for finger 1.
    h.move(2, Vec2(200, 500));
    h.up(2, Vec2(200, 500));
    EXPECT_EQ(take(), Lines({"A selected", "floor"}));
    h.up(1, Vec2(200, 500));
    EXPECT_EQ(take(), Lines({"A unselected", "A activated"}));
}

TEST_F(MenuTest, ActivationMayRemoveTheMenu) {
    // Like a confirmation whose buttons close it.
    Sprite* ok = Sprite::createWithTexture(Texture::createSolid(80, 40, Color4B(0, 200, 0, 255)));
    int closed = 0;
    MenuItemSprite* item = MenuItemSprite::create(ok, nullptr, [&closed](Ref* sender) {
        ++closed;
        // The item's parent is the menu, so it leaves the scene while it is still handling the
        // very touch that activated the item.
        static_cast<Node*>(sender)->getParent()->removeFromParent();
    });
    item->setPosition(384, 512);
    Menu* confirm = Menu::createWithItem(item);
    scene->addChild(confirm, 1000, 123321);
    // Counted with the menu already in the scene, so one handler fewer is expected once it is
    // gone.
    const std::size_t handlers = Director::instance().touchDispatcher().handlerCount();
    h.tap(Vec2(384, 512));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene->getChildByTag(123321), nullptr);
    // The menu is out of the scene at once, but the handler count is read only after a step, which
    // leaves the dispatcher time to drop the handler after the touch has been delivered.
    h.step();
    EXPECT_EQ(Director::instance().touchDispatcher().handlerCount(), handlers - 1);
    h.tap(Vec2(384, 512));
    EXPECT_EQ(closed, 1);
}

TEST_F(MenuTest, ItemShowsItsSelectedAndDisabledPictures) {
    MenuItemImage* item = MenuItemImage::create("button_normal.png", "button_selected.png", "button_disabled.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    item->setPosition(300, 300);
    scene->addChild(Menu::create(item, nullptr));
    const Color4B green(0, 200, 0, 255), red(200, 0, 0, 255), grey(128, 128, 128, 255);
    frame();
    EXPECT_RGB(at(300, 300), green);
    EXPECT_RGB(at(265, 285), green);   // the picture covers the item's box
    h.down(1, Vec2(300, 300));
    frame();
    EXPECT_RGB(at(300, 300), red);
    // The finger is still down, only no longer on the item, and that is enough to bring the normal
    // picture back.
    h.move(1, Vec2(500, 500));
    frame();
    EXPECT_RGB(at(300, 300), green);
    h.up(1, Vec2(500, 500));
    item->setEnabled(false);
    frame();
    EXPECT_RGB(at(300, 300), grey);
    // Opacity and colour reach the pictures.
    item->setEnabled(true);
    // The colour is multiplied into the picture, so black turns the green button black. White is
    // set again before the opacity test, so there the black can only be the background showing
    // through.
    item->setColor(Color3B(0, 0, 0));
    frame();
    EXPECT_RGB(at(300, 300), kBlack);
    item->setColor(Color3B(255, 255, 255));
    item->setOpacity(0);
    frame();
    EXPECT_RGB(at(300, 300), kBlack);
}

TEST_F(MenuTest, ItemFromMissingPicturesIsNullOrLeavesThemOut) {
    // The normal picture is required: without it there is no item, only a log line. A missing
    // pressed picture just leaves that state without an image.
    EXPECT_EQ(MenuItemImage::create("no_such_button.png", "button_selected.png"), nullptr);
    EXPECT_TRUE(h.log().contains("no_such_button.png"));
    MenuItemImage* item = MenuItemImage::create("button_normal.png", "no_such_pressed.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
}

// A plain class with no engine base, which the target and selector form of create() has to accept.
class Receiver {
public:
    void pressed(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};

TEST_F(MenuTest, TargetAndSelectorReceiveTheItem) {
    Receiver receiver;
    MenuItemImage* item = MenuItemImage::create("button_normal.png", "", "", &receiver, &Receiver::pressed);
    item->setPosition(100, 100);
    item->setUserCode(5);
    scene->addChild(Menu::createWithItem(item));
    h.tap(Vec2(100, 100));
    ASSERT_EQ(receiver.senders.size(), 1u);
    // The user code set on the item comes back through the sender, which shows that the receiver
    // was handed the item itself.
    EXPECT_EQ(static_cast<Node*>(receiver.senders[0])->getUserCode(), 5);
}

} // namespace
