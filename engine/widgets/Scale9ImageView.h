#pragma once
#include <functional>
#include <string>

#include "engine/widgets/Widget.h"

namespace engine {

class NineSliceSprite;

// A picture of the widget kit drawn in nine parts (see NineSliceSprite): its
// content size is the size it is drawn at, the picture's own size until one is
// set. With a click listener it takes touches and reports taps on it; without
// one, touches pass by it.
class Scale9ImageView : public Widget {
public:
    using ClickListener = std::function<void(Scale9ImageView* sender)>;

    // Null (and a log line) when the picture cannot be loaded.
    static Scale9ImageView* create(const std::string& path, const Rect& capInsets = Rect());
    bool initWithImage(const std::string& path, const Rect& capInsets);

    // A new picture (the drawn size stays); false (and a log line) when it cannot be loaded.
    bool setImage(const std::string& path, const Rect& capInsets = Rect());
    const std::string& getImagePath() const { return m_path; }
    void setCapInsets(const Rect& capInsets);
    void setContentSize(const Size& size) override;
    NineSliceSprite* getImage() const { return m_image.get(); }

    void setOnClickListener(ClickListener listener) { m_onClick = std::move(listener); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch, float duration) override;

    std::string texturePath() const override { return m_path; }

private:
    RefPtr<NineSliceSprite> m_image;
    std::string m_path;
    ClickListener m_onClick;
};

} // namespace engine
