#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item drawn with pictures: a normal one, and optionally one shown while
// it is selected and one shown while it is disabled. Any node can be a picture
// (a sprite, a label). The pictures are children placed at the item's lower-left
// corner (anchor (0, 0), position (0, 0)); the item takes the normal picture's
// size. Colour and opacity set on the item are passed on to its pictures.
class MenuItemSprite : public MenuItem {
public:
    // Null when `normal` is null.
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback = MenuCallback());
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const MenuCallback& callback = MenuCallback());
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target, void (T::*selector)(Ref*)) {
        MenuItemSprite* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, selector);
        return item;
    }

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    Node* getNormalImage() const { return m_normalImage.get(); }
    Node* getSelectedImage() const { return m_selectedImage.get(); }
    Node* getDisabledImage() const { return m_disabledImage.get(); }
    // Replacing the normal picture also makes its size the item's size. Null removes a
    // selected or disabled picture; the normal picture cannot be removed.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

protected:
    // Shows the picture that fits the state: disabled, selected or normal.
    void updateImagesVisibility();
    void replaceImage(RefPtr<Node>& slot, Node* image);

    RefPtr<Node> m_normalImage;
    RefPtr<Node> m_selectedImage;
    RefPtr<Node> m_disabledImage;
};

} // namespace engine
