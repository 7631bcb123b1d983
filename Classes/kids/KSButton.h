#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItemSprite.h"

namespace kids {

// A picture button. With a pressed picture it behaves as any picture item;
// without one it darkens its normal picture while pressed, or plays its press
// animation when it has one.
class KSButton : public engine::MenuItemSprite {
public:
    static KSButton* create(engine::Node* normal, engine::Node* pressed,
                            const engine::MenuCallback& callback = engine::MenuCallback());
    static KSButton* create(engine::Node* normal, engine::Node* pressed, engine::Node* disabled,
                            const engine::MenuCallback& callback);
    template <class T>
    static KSButton* create(engine::Node* normal, engine::Node* pressed, T* target, void (T::*selector)(engine::Ref*)) {
        return create(normal, pressed, nullptr, target, selector);
    }
    template <class T>
    static KSButton* create(engine::Node* normal, engine::Node* pressed, engine::Node* disabled, T* target,
                            void (T::*selector)(engine::Ref*)) {
        KSButton* button = create(normal, pressed, disabled, engine::MenuCallback());
        if (button) button->setTarget(target, selector);
        return button;
    }

    KSButton() = default;
    ~KSButton() override;

    bool initWithPictures(engine::Node* normal, engine::Node* pressed, engine::Node* disabled,
                          const engine::MenuCallback& callback);

    // The press animation, played on the normal picture about `anchor`; null removes it.
    void setButtonAction(engine::Action* action, const engine::Vec2& anchor);

    void selected() override;
    void unselected() override;

    engine::Color3B m_normalColor;
    engine::RefPtr<engine::Action> m_buttonAction;
    int m_pressMode = 2;
};

} // namespace kids
