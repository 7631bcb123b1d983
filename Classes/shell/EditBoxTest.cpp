/*
 * Places a backing picture, a text field and a blinking cursor on the given banner. The box draws
 * nothing itself: it holds references to the field and the cursor and acts as the field's
 * delegate. The start of editing hides the cursor, while the other events are at most logged.
 */
#include "shell/EditBoxTest.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

using namespace engine;

EditBoxTest* EditBoxTest::create(Sprite* banner) {
    auto* box = new EditBoxTest(banner);
    // The caller has to retain the box or give it a parent, or the pool releases it.
    box->autorelease();
    return box;
}

EditBoxTest::~EditBoxTest() = default;

EditBoxTest::EditBoxTest(Sprite* banner) {
    // Without a banner no part is made, and field() and cursor() stay null.
    if (!banner) return;
    const Size b = banner->getContentSize();
    // On a 600 x 400 banner this is (300, 125), and the cursor below lands at (200, 125).
    const Vec2 at(b.width / 2, b.height / 2 - 75);

    if (Sprite* back = Sprite::create("Image/EAR-UI/name_bg.png")) {
        const float w = back->getContentSize().width;
        // Stretches the picture to a width of 250: one 125 wide gets a scale of 2. The check
        // avoids dividing by zero.
        if (w > 0) back->setScaleX(250 / w);
        back->setPosition(at);
        banner->addChild(back);
    }

    NineSliceSprite* fieldBack = NineSliceSprite::create("Image/EAR-UI/name_bg1.png");
    if (fieldBack) fieldBack->setOpacity(0);
    m_field = TextField::create(Size(210, 60), fieldBack);
    if (m_field) {
        m_field->setFont("fonts/American Typewriter.ttf", 25);
        m_field->setFontColor(Color3B(255, 0, 0));
        m_field->setPlaceHolder("Name");
        m_field->setMaxLength(kMaxLength);
        m_field->setReturnType(ReturnKeyType::Done);
        m_field->setPosition(at);
        m_field->setDelegate(this);
        banner->addChild(m_field.get());
    }

    m_cursor = Sprite::create("Image/EAR-UI/name_cursor.png");
    if (m_cursor) {
        m_cursor->setPosition(b.width / 2 - 100, b.height / 2 - 75);
        banner->addChild(m_cursor.get(), 1);
        m_cursor->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
    }
}

void EditBoxTest::editBoxEditingDidBegin(TextField* field) {
    log("editBox %p DidBegin !", static_cast<void*>(field));
    m_cursorGone = true;
    if (m_cursor) {
        // The blink goes first, since it switches visibility and could show the cursor again.
        m_cursor->stopAllActions();
        m_cursor->setVisible(false);
    }
}

void EditBoxTest::editBoxEditingDidEnd(TextField* field) {
    log("editBox %p DidEnd !", static_cast<void*>(field));
}

void EditBoxTest::editBoxTextChanged(TextField* field, const std::string& text) {
    log("editBox %p TextChanged, text: %s ", static_cast<void*>(field), text.c_str());
}

void EditBoxTest::editBoxReturn(TextField*) {}
