#pragma once
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/widgets/Widget.h"

namespace engine {

class Sprite;
class Label;

// A button of the widget kit: a normal picture, a picture shown while it is
// pressed (without one, the normal picture darkens), an optional picture for
// when it is disabled, and an optional text on top. Its size is the normal
// picture's.
//
// Click: the finger goes down on the button and comes up on it, the touch was
// not cancelled and no long press was taken. Long click: the finger is held
// still on the button (the widget window measures the time); the listener says
// whether it takes the long press, and a taken one ends the press without a click.
class Button : public Widget {
public:
    using ClickListener = std::function<void(Button* sender)>;
    using LongClickListener = std::function<bool(Button* sender, Touch* touch)>;

    static Button* create();
    // Null (and a log line) when the normal picture cannot be loaded.
    static Button* create(const std::string& normal, const std::string& selected = "",
                          const std::string& disabled = "");
    bool init() override;
    bool initWithImages(const std::string& normal, const std::string& selected, const std::string& disabled);

    // Each returns false (and logs) when the picture cannot be loaded; "" removes it.
    bool setNormalImage(const std::string& path);
    bool setSelectedImage(const std::string& path);
    bool setDisabledImage(const std::string& path);
    const std::string& getNormalImagePath() const { return m_normalPath; }
    const std::string& getSelectedImagePath() const { return m_selectedPath; }
    const std::string& getDisabledImagePath() const { return m_disabledPath; }
    Sprite* getNormalImage() const { return m_normal.get(); }
    Sprite* getSelectedImage() const { return m_selected.get(); }
    Sprite* getDisabledImage() const { return m_disabled.get(); }

    // The text, drawn centred on the button in its own label.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setTextFontName(const std::string& fontName);
    void setTextFontSize(float size);
    void setTextColor(const Color3B& color);
    // The label showing the text; made by the first setText.
    Label* getLabel() const { return m_label.get(); }

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Shown pressed (the finger is down on it).
    bool isSelected() const { return m_pressed; }

    void setOnClickListener(ClickListener listener) { m_onClick = std::move(listener); }
    void setOnLongClickListener(LongClickListener listener) { m_onLongClick = std::move(listener); }
    bool hasLongClickListener() const { return static_cast<bool>(m_onLongClick); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch, float duration) override;
    void onTouchEnded(Touch* touch, float duration) override;
    void onTouchCancelled(Touch* touch, float duration) override;
    Widget* onLongPress(Touch* touch) override;

    std::string texturePath() const override { return m_normalPath; }
    std::string displayedText() const override { return m_text; }

private:
    bool replaceImage(RefPtr<Sprite>& slot, std::string& pathSlot, const std::string& path, int z);
    void layout();
    void updateLook();

    RefPtr<Sprite> m_normal, m_selected, m_disabled;
    std::string m_normalPath, m_selectedPath, m_disabledPath;
    RefPtr<Label> m_label;
    std::string m_text;
    std::string m_fontName = "DejaVuSans";
    float m_fontSize = 24;
    Color3B m_textColor{255, 255, 255};
    bool m_enabled = true;
    bool m_pressed = false;
    ClickListener m_onClick;
    LongClickListener m_onLongClick;
};

} // namespace engine
