#pragma once
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextField.h"

namespace engine { class Sprite; }

// The baby's name field on the name banner: a field picture, the text field
// itself (at most 8 characters) and a blinking cursor that goes away for good
// once the player starts typing. The typed name is only shown, never kept.
class EditBoxTest : public engine::Node, public engine::TouchDelegate, public engine::TextFieldDelegate {
public:
    static constexpr int kMaxLength = 8;

    // Builds the field on `banner` (positions are in the banner's own space).
    explicit EditBoxTest(engine::Sprite* banner);
    ~EditBoxTest() override;
    static EditBoxTest* create(engine::Sprite* banner);

    engine::TextField* field() const { return m_field.get(); }
    engine::Sprite* cursor() const { return m_cursor.get(); }

    void editBoxEditingDidBegin(engine::TextField* field) override;
    void editBoxEditingDidEnd(engine::TextField* field) override;
    void editBoxTextChanged(engine::TextField* field, const std::string& text) override;
    void editBoxReturn(engine::TextField* field) override;

private:
    engine::RefPtr<engine::TextField> m_field;
    engine::RefPtr<engine::Sprite> m_cursor;
    bool m_cursorGone = false;
};
