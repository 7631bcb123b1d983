#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Text in a TrueType font, drawn as a picture. The picture is made again only
// when the text, the font, the size, the box or the alignment change, never per
// frame. The glyphs are white in the picture, so the node's colour is the text
// colour (and a tint or a darkening press works on it like on any sprite).
//
// With a box (dimensions), the picture is exactly the box: the text wraps at
// word boundaries to the box's width (a word longer than a line is cut) and is
// aligned in it both ways; what does not fit is cut off. A box with a height of
// 0 takes the height of the wrapped text. Without a box the picture is the
// text's own size and the lines are aligned among themselves.
//
// Fonts: a name that is itself a .ttf/.otf path that exists is used as it is;
// otherwise "fonts/fontmap.plist" (a dictionary of font name -> file under
// "fonts/") says which file a name uses; then "fonts/<name>.ttf"; then DejaVu
// Sans ("fonts/DejaVuSans.ttf", or the system's copy). A font that cannot be
// found or opened gives one log line and the fallback, never a crash.
class Label : public Sprite {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                         TextHAlignment hAlignment = TextHAlignment::Center,
                         TextVAlignment vAlignment = TextVAlignment::Top);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // Size() = no box.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // One laid-out line: its text and where it sits in the picture (pixels, origin top-left;
    // the box is the line's advance width by the font's height).
    struct Line {
        std::string text;
        Rect box;
    };
    const std::vector<Line>& lines() const { return m_lines; }
    // The font file in use ("" when no font could be opened).
    const std::string& fontFile() const { return m_fontFile; }
    // How many times the picture was made (it is made once per change, not per frame).
    unsigned renderCount() const { return m_renderCount; }

    std::string displayedText() const override { return m_text; }
    std::string texturePath() const override { return ""; }

    // The font file a name resolves to (full path), before trying to open it; "" when
    // not even the fallback exists.
    static std::string fontPathFor(const std::string& fontName);
    // The fallback font's full path, or "".
    static std::string fallbackFontPath();
    // Closes every open font (they are opened once per file and size and kept).
    static void closeAllFonts();

private:
    void updateTexture();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    bool m_initialised = false;

    std::vector<Line> m_lines;
    std::string m_fontFile;
    unsigned m_renderCount = 0;
};

} // namespace engine
