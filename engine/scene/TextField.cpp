/*
 * Edits a line of UTF-8 text, with at most one field holding the keyboard through s_focused. A
 * touch that begins and ends inside the box calls beginEditing(); from then on handleTextInput()
 * and handleKey() pass input to that field. insertText() and deleteBackward() change m_text,
 * refresh the label and then tell the delegate. updateLabel() copies text, colour and position
 * into the label, so a change to any of their sources must be followed by it. Touch registration
 * starts in onEnter() and ends in onExit().
 */
#include "engine/scene/TextField.h"

#include <SDL.h>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"

namespace engine {

namespace {

// A plain pointer that keeps nothing alive. The destructor and onExit() clear it when it points to
// their field, so it does not outlast the field.
TextField* s_focused = nullptr;

// Length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xc0 and 0xc1 could only start overlong forms of ASCII, and bytes from 0xf5 up would exceed
    // 0x10ffff, so they give 0, like the continuation bytes 0x80 to 0xbf.
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// The next well-formed character of `s` from `i` (its bytes in `out`); false for a broken
// sequence, which is skipped byte by byte.
bool nextCharacter(const std::string& s, std::size_t& i, std::string& out) {
    // The caller must make sure that i is below s.size().
    unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t n = sequenceLength(lead);
    if (n == 0 || i + n > s.size()) {
        ++i;
        return false;
    }
    // The mask keeps the payload bits of the lead byte. For e2 82 ac it is 0x0f, leaving 2; the
    // loop then makes 0x82 and finally 0x20ac.
    unsigned long cp = n == 1 ? lead : (lead & (0x7f >> n));
    for (std::size_t k = 1; k < n; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xc0) != 0x80) {
            // Moves past the lead byte alone, so that a good character right behind it is still
            // found.
            ++i;
            return false;
        }
        cp = (cp << 6) | (c & 0x3f);
    }
    // Overlong two-byte forms were already refused by sequenceLength(). Surrogates and values
    // above 0x10ffff fail here too, after i has passed the whole sequence.
    bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    bool invalid = overlong || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff;
    out.assign(s, i, n);
    i += n;
    return !invalid;
}

// Needs a non-empty string. Newlines and tabs count as control characters, so typed or pasted ones
// do not get into the text.
bool isControl(const std::string& ch) {
    unsigned char c = static_cast<unsigned char>(ch[0]);
    return ch.size() == 1 && (c < 0x20 || c == 0x7f);
}

// Counts the bytes that are not continuation bytes, one for each character: 61 c3 a9 gives 2.
int countCharacters(const std::string& s) {
    int n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

// `s` cut after `max` characters (no cut when max <= 0).
std::string cutToLength(const std::string& s, int max) {
    if (max <= 0) return s;
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) {
            // Cuts where the first surplus character starts, so no sequence is split. With max 2,
            // the bytes 61 c3 a9 62 become 61 c3 a9.
            if (n == max) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

void startKeyboard() {
    // Text input needs SDL's video subsystem; without it, focus changes still work but no keyboard
    // is requested.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void stopKeyboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

} // namespace

TextField* TextField::create(const Size& size, NineSliceSprite* background) {
    TextField* f = new TextField();
    if (f->initWithSize(size, background)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

bool TextField::initWithSize(const Size& size, NineSliceSprite* background) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    m_fontName = Label::fallbackFontPath();
    m_label = Label::create("", m_fontName, m_fontSize);
    if (!m_label) return false;
    m_label->setAnchorPoint(Vec2(0, 0.5f));
    addChild(m_label.get(), 1);
    if (background) {
        m_background = background;
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(0, 0);
        addChild(background, -1);
    }
    // Comes last because this override resizes the background and places the label, which must
    // both exist by then.
    setContentSize(size);
    return true;
}

TextField::~TextField() {
    unregisterTouch();
    // giveUpKeyboard() is not used here: it takes a new reference to the field, which an object
    // under destruction cannot give. The delegate is not told.
    if (s_focused == this) {
        s_focused = nullptr;
        stopKeyboard();
    }
}

// --- settings --------------------------------------------------------------------------------

void TextField::setText(const std::string& text) {
    // Text set by the program is cut to the limit without a delegate call; editBoxTextChanged
    // reports typed input and deletions.
    m_text = cutToLength(text, m_maxLength);
    updateLabel();
}

void TextField::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    updateLabel();
}

void TextField::setPlaceholderFontColor(const Color3B& color) {
    m_placeholderColor = color;
    updateLabel();
}

void TextField::setFont(const std::string& fontName, float fontSize) {
    m_fontName = fontName;
    m_fontSize = fontSize;
    // Needs the label, so the font can be set only after initWithSize() has succeeded.
    m_label->setFontName(fontName);
    m_label->setFontSize(fontSize);
    updateLabel();
}

void TextField::setFontName(const std::string& fontName) { setFont(fontName, m_fontSize); }
void TextField::setFontSize(float fontSize) { setFont(m_fontName, fontSize); }

void TextField::setFontColor(const Color3B& color) {
    m_fontColor = color;
    updateLabel();
}

void TextField::setMaxLength(int length) {
    m_maxLength = length;
    m_text = cutToLength(m_text, m_maxLength);
    updateLabel();
}

void TextField::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (m_background) m_background->setPreferredSize(size);
    updateLabel();
}

void TextField::updateLabel() {
    // setContentSize() may run before the label exists.
    if (!m_label) return;
    bool empty = m_text.empty();
    m_label->setString(empty ? m_placeholder : m_text);
    m_label->setColor(empty ? m_placeholderColor : m_fontColor);
    const Size& box = getContentSize();
    // Read after setString(), so it measures the new text. In a box 200 wide with a padding of,
    // say, 10, a text 250 wide gets x = 200 - 10 - 250 = -60 and ends at 190; visit() clips what
    // sticks out on the left.
    float width = m_label->getContentSize().width;
    float x = kPadding;
    // A text too long for the box shows its end, where the caret is.
    if (!empty && width > box.width - 2 * kPadding) x = box.width - kPadding - width;
    m_label->setPosition(x, box.height / 2);
}

// --- the keyboard ----------------------------------------------------------------------------

TextField* TextField::focused() { return s_focused; }

void TextField::beginEditing() {
    if (s_focused == this) return;
    // The delegate of the field losing focus is called below and might drop the last other
    // reference to this one.
    RefPtr<TextField> keep(this);
    if (s_focused) giveUpKeyboard(true);
    s_focused = this;
    // Restarts the blink, so the caret is visible as soon as editing begins.
    m_editStart = Clock::now();
    startKeyboard();
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void TextField::endEditing() {
    if (s_focused == this) giveUpKeyboard(true);
}

// Acts on the field that has the focus, whichever it is, and does nothing when there is none.
void TextField::giveUpKeyboard(bool tellDelegate) {
    TextField* field = s_focused;
    if (!field) return;
    RefPtr<TextField> keep(field);
    // Cleared before the delegate hears of it, so a delegate that calls focused() or starts
    // editing another field finds no field in the way.
    s_focused = nullptr;
    stopKeyboard();
    field->updateLabel();
    if (tellDelegate && field->m_delegate) field->m_delegate->editBoxEditingDidEnd(field);
}

bool TextField::handleTextInput(const std::string& utf8) {
    TextField* field = s_focused;
    if (!field) return false;
    RefPtr<TextField> keep(field);
    field->insertText(utf8);
    // True means that a field took the input, even if insertText() filtered all of it out.
    return true;
}

bool TextField::handleKey(TextFieldKey key) {
    TextField* field = s_focused;
    if (!field) return false;
    // The return case uses the field again after a delegate call that could have released it.
    RefPtr<TextField> keep(field);
    switch (key) {
    case TextFieldKey::Backspace: field->deleteBackward(); break;
    case TextFieldKey::Return:
        // The return key closes the keyboard, then says so.
        giveUpKeyboard(true);
        if (field->m_delegate) field->m_delegate->editBoxReturn(field);
        break;
    case TextFieldKey::Escape: giveUpKeyboard(true); break;
    }
    return true;
}

void TextField::insertText(const std::string& utf8) {
    int count = countCharacters(m_text);
    std::string added;
    std::string ch;
    for (std::size_t i = 0; i < utf8.size();) {
        // nextCharacter() has moved i in either case, so skipping cannot loop forever.
        if (!nextCharacter(utf8, i, ch) || isControl(ch)) continue;
        // What still fits is kept and the rest dropped: with a limit of 5, "abc" plus "defg"
        // becomes "abcde".
        if (m_maxLength > 0 && count >= m_maxLength) break;
        added += ch;
        ++count;
    }
    // Nothing changed, so the delegate is not called.
    if (added.empty()) return;
    m_text += added;
    updateLabel();
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

void TextField::deleteBackward() {
    if (m_text.empty()) return;
    // Steps back from the last byte to the start of its character: for 61 c3 a9 it goes from 2 to
    // 1, and erasing from there leaves 61.
    std::size_t end = m_text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xc0) == 0x80) --end;
    m_text.erase(end);
    updateLabel();
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

// --- touches ---------------------------------------------------------------------------------

bool TextField::contains(const Vec2& worldPoint) const {
    // In node space the box is a plain rectangle, even when the field is scaled or rotated.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(p);
}

void TextField::setTouchEnabled(bool enabled) {
    m_touchEnabled = enabled;
    // A field that is not running just remembers the setting; onEnter() registers it later.
    if (!enabled) unregisterTouch();
    else if (isRunning()) registerTouch();
}

void TextField::setTouchPriority(int priority) {
    m_touchPriority = priority;
    if (m_touchRegistered) {
        // The dispatcher gets the priority at registration, so a new one takes effect by
        // registering again.
        unregisterTouch();
        registerTouch();
    }
}

void TextField::registerTouch() {
    // The flag makes repeated calls harmless, as both onEnter() and setTouchEnabled() come here.
    if (m_touchRegistered || !m_touchEnabled) return;
    Director::instance().touchDispatcher().addTargetedDelegate(this, m_touchPriority, true);
    m_touchRegistered = true;
}

void TextField::unregisterTouch() {
    if (!m_touchRegistered) return;
    Director::instance().touchDispatcher().removeDelegate(this);
    m_touchRegistered = false;
}

bool TextField::onTouchBegan(Touch* touch) {
    if (!m_touchEnabled || !isRunning()) return false;
    // A hidden ancestor hides the field as well, although its registration stays in place.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // The same finger may come both through a modal layer and through our own handler.
    if (m_touch && m_touch.get() == touch) return true;
    if (contains(touch->getLocation())) {
        m_touch = touch;
        return true;
    }
    // A touch elsewhere ends editing but is not claimed.
    if (isEditing()) endEditing();
    return false;
}

void TextField::onTouchEnded(Touch* touch) {
    if (!m_touch || m_touch.get() != touch) return;
    // Forgotten first, because beginEditing() calls delegates. A finger that has left the box by
    // the time it lifts does not start editing.
    m_touch.reset();
    if (contains(touch->getLocation())) beginEditing();
}

void TextField::onTouchCancelled(Touch* touch) {
    if (m_touch && m_touch.get() == touch) m_touch.reset();
}

void TextField::onEnter() {
    registerTouch();
    Node::onEnter();
}

void TextField::onExit() {
    unregisterTouch();
    m_touch.reset();
    // Leaving the running scene drops the keyboard without the delegate's end-of-editing call.
    if (s_focused == this) giveUpKeyboard(false);
    Node::onExit();
}

// --- drawing ---------------------------------------------------------------------------------

void TextField::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    const Size& s = getContentSize();
    // Text scrolled out by updateLabel() must not show outside the box. The early return above
    // comes before the push, so push and pop stay paired.
    renderer.pushClipRect(world.apply(Rect(0, 0, s.width, s.height)));
    Node::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

void TextField::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!isEditing()) return;
    // The caret blinks twice a second, after the text.
    double since = Clock::now() - m_editStart;
    // Drawn during the first half of each second since editing began: at 2.3 s it shows, at 2.7 s
    // it does not.
    if (since - static_cast<long>(since) >= 0.5) return;
    float x = kPadding;
    // The label is anchored at its left edge, so position plus width is the end of the text. With
    // no text the caret stays at the padding, whatever the placeholder's width.
    if (!m_text.empty()) x = m_label->getPositionX() + m_label->getContentSize().width;
    float h = m_fontSize;
    float y = getContentSize().height / 2 - h / 2;
    renderer.drawSolidRect(Rect(x + 1, y, 2, h), nodeToWorld, Color4B(m_fontColor, getDisplayedOpacity()));
}

} // namespace engine
