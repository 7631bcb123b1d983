#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

class Label;
class NineSliceSprite;
class TextField;

// Hears what happens to a text field while the player types in it.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void editBoxEditingDidBegin(TextField* field) { (void)field; }
    virtual void editBoxEditingDidEnd(TextField* field) { (void)field; }
    virtual void editBoxTextChanged(TextField* field, const std::string& text) {
        (void)field;
        (void)text;
    }
    virtual void editBoxReturn(TextField* field) { (void)field; }
};

// What the keyboard's return key says.
enum class ReturnKeyType { Default, Done, Send, Search, Go };

// Editing keys the desktop program passes on while a field has the keyboard.
enum class TextFieldKey { Backspace, Return, Escape };

// A one-line text field with the device keyboard: a box of a given size with an
// optional scale-9 background, the text (or the placeholder while it is empty)
// left-aligned and centred vertically in the field's font and colour, and a
// blinking caret after the text while it is edited. What does not fit is cut off
// at the box, and a text longer than the box shows its end.
//
// A tap on the field gives it the keyboard (one field at a time; a tap elsewhere
// that reaches the field takes it back). While it has the keyboard, the program
// passes typed text and editing keys to `handleTextInput` and `handleKey`; on the
// desktop the keyboard is SDL's text input, started and stopped with the focus.
// The text never grows past the maximum length (in characters); typed text that
// does not fit is dropped.
//
// Touches: the field registers its own touch handler (priority -128, swallowing a
// touch that lands on it) while it is in the running scene, and it is also a touch
// delegate that a modal layer can forward touches to.
class TextField : public Node, public TouchDelegate {
public:
    static TextField* create(const Size& size, NineSliceSprite* background = nullptr);
    bool initWithSize(const Size& size, NineSliceSprite* background);
    ~TextField() override;

    // Sets the text as given, cut to the maximum length; the delegate is not told.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceholderFontColor(const Color3B& color);

    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float fontSize);
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_fontColor; }

    // Characters (not bytes); 0 or less: no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return m_maxLength; }
    void setReturnType(ReturnKeyType type) { m_returnType = type; }
    ReturnKeyType getReturnType() const { return m_returnType; }

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return m_delegate; }

    NineSliceSprite* getBackground() const { return m_background.get(); }
    Label* getLabel() const { return m_label.get(); }

    // --- the keyboard ------------------------------------------------------------------------
    void beginEditing();
    void endEditing();
    bool isEditing() const { return focused() == this; }
    // The field that has the keyboard, or null.
    static TextField* focused();
    // Typed text for the field that has the keyboard. False when no field has it.
    static bool handleTextInput(const std::string& utf8);
    // An editing key for the field that has the keyboard. False when no field has it
    // (the key is then the program's: Escape is the back key).
    static bool handleKey(TextFieldKey key);

    // --- touches -----------------------------------------------------------------------------
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onEnter() override;
    // Leaving the running scene takes the keyboard away without telling the delegate.
    void onExit() override;
    void setContentSize(const Size& size) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string displayedText() const override { return m_text; }

    static constexpr float kPadding = 6;

private:
    bool contains(const Vec2& worldPoint) const;
    void insertText(const std::string& utf8);
    void deleteBackward();
    void updateLabel();
    void registerTouch();
    void unregisterTouch();
    static void giveUpKeyboard(bool tellDelegate);

    std::string m_text;
    std::string m_placeholder;
    std::string m_fontName;
    float m_fontSize = 20;
    Color3B m_fontColor{0, 0, 0};
    Color3B m_placeholderColor{160, 160, 160};
    int m_maxLength = 0;
    ReturnKeyType m_returnType = ReturnKeyType::Default;
    TextFieldDelegate* m_delegate = nullptr;
    RefPtr<NineSliceSprite> m_background;
    RefPtr<Label> m_label;
    RefPtr<Touch> m_touch;
    bool m_touchEnabled = true;
    bool m_touchRegistered = false;
    int m_touchPriority = -128;
    double m_editStart = 0;
};

} // namespace engine
