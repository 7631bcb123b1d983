/*
 * Builds a half-dark layer with a banner that carries the name field's parts and the confirm
 * button, so scaling the banner brings them all in together. The text field and the button's menu
 * are also registered with the pop-up for touches. A press arrives in btnCallback(), which uses
 * the button's user code to close with or without a sound.
 */
#include "shell/BabyNameEditLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "kids/KSButton.h"
#include "kids/KSCreate.h"
#include "kids/KSMenu.h"
#include "kids/KSVisibleRect.h"
#include "kids/Singleton.h"
#include "kids/SoundPlayer.h"
#include "shell/EditBoxTest.h"

using namespace engine;

namespace {
SoundPlayer* sound() { return Singleton<SoundPlayer>::getInstance(); }
} // namespace

BabyNameEditLayer::BabyNameEditLayer() : kids::KSPopLayer(true) {}
BabyNameEditLayer::~BabyNameEditLayer() = default;

BabyNameEditLayer* BabyNameEditLayer::create() { return kids::createAndInit<BabyNameEditLayer>(); }

bool BabyNameEditLayer::init() {
    if (!initWithColor(Color4B(0, 0, 0, 120))) return false;
    m_banner = Sprite::create("Image/EAR-UI/name_ban.png");
    if (!m_banner) return false;
    addChild(m_banner.get(), 1);
    kids::KSVisibleRect::setPosition(m_banner.get(), 384, 512, kids::BorderNone, kids::BorderNone);
    m_banner->setScale(0);
    // The banner stays at scale 0 for 1.5 s, then the sound plays and it grows for 1 s, reaching
    // full size after 2.5 s.
    m_banner->runAction(Sequence::create(
        {DelayTime::create(1.5f), CallFunc::create([] { sound()->playEffectWithName("Sound/banner_jump.mp3"); }),
         ScaleTo::create(1.0f, 1.0f)}));

    m_editBox = EditBoxTest::create(m_banner.get());
    // The box is a child of the layer, which keeps the plain m_editBox pointer valid, while its
    // visible parts hang on the banner.
    addChild(m_editBox, 100);
    m_editBox->setPosition(0, 0);
    if (m_editBox->field()) registerTouch(m_editBox->field());

    if (Sprite* yes = Sprite::create("Image/EAR-UI/back_yes.png")) {
        kids::KSButton* confirm = kids::KSButton::create(yes, nullptr, this, &BabyNameEditLayer::btnCallback);
        confirm->setUserCode(kConfirm);
        confirm->setPosition(m_banner->getContentSize().width / 2, 70);
        kids::KSMenu* menu = kids::KSMenu::createWithArray({confirm});
        menu->setPosition(0, 0);
        m_banner->addChild(menu, 10);
        registerTouch(menu);
    }
    setTouchEnabled(true);
    return true;
}

void BabyNameEditLayer::close() {
    // Leaving the parent may drop the last other reference; this one holds the layer until the
    // removal has returned.
    RefPtr<BabyNameEditLayer> keep(this);
    removeFromParentAndCleanup(true);
}

void BabyNameEditLayer::btnCallback(Ref* sender) {
    auto* button = dynamic_cast<kids::KSButton*>(sender);
    if (!button) return;
    switch (button->getUserCode()) {
    case kConfirm:
        // The layer may be gone once close() returns, so what follows uses no member: sound() is a
        // free function.
        close();
        sound()->playEffectWithName("Sound/button_quit.mp3");
        break;
    case kCloseSilently: close(); break;
    default: break;
    }
}
