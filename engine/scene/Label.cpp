/*
 * Renders text into a texture that the label shows as a sprite. Each property setter stores a
 * changed value and calls updateTexture, which redoes the whole job: resolve the font name to a
 * file, open it at a pixel size, split and wrap the text, align the lines in the box, and merge
 * their glyphs into one white picture whose alpha carries the shapes. Open fonts are shared by all
 * labels through one table, so a font pointer belongs to that table and must not be closed by
 * whoever uses it.
 */
#include "engine/scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/data/FileUtils.h"
#include "engine/data/Plist.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

const char* const kFontMap = "fonts/fontmap.plist";
const char* const kFallbackAsset = "fonts/DejaVuSans.ttf";
// Tried in this order, and only when the bundled fallback is not found.
const char* const kSystemFallbacks[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// Open fonts by file and pixel size; opened once and kept until the program ends.
struct FontTable {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // Fonts must be closed before TTF_Quit, which tears down the library they depend on. The check
    // covers a program in which the library never started.
    ~FontTable() {
        for (auto& entry : fonts) TTF_CloseFont(entry.second);
        if (TTF_WasInit()) TTF_Quit();
    }
};

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static FontTable table;
    return table.fonts;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("Label: cannot start the font renderer: %s", TTF_GetError());
        return false;
    }
    return true;
}

TTF_Font* openFont(const std::string& path, int size) {
    if (path.empty() || !ensureTtf()) return nullptr;
    // The size is part of the key because an open font is tied to one size; the same file at 12
    // and 24 pixels gives two entries.
    auto key = std::make_pair(path, size);
    auto& fonts = openFonts();
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        log("Label: cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
        return nullptr;   // not kept: a later attempt tries again
    }
    fonts[key] = font;
    return font;
}

bool hasFontExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of a UTF-8 name can have as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf";
}

// Text that cannot be measured counts as 0 wide, so wrapping treats it as fitting.
int widthOf(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Length in bytes of the UTF-8 sequence starting at `s[i]`.
std::size_t codepointLength(const std::string& s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so 2 bytes; 0xE2 >> 4 is 0xe,
    // so 3. A stray continuation byte counts as 1, which keeps callers moving forward, and the
    // minimum stops a sequence cut short from running past the end.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    return std::min(n, s.size() - i);
}

// The longest prefix of `word` (whole code points, at least one) that fits in `width`.
std::size_t fittingPrefix(TTF_Font* font, const std::string& word, int width) {
    // The first code point is taken without measuring. wrapParagraph relies on this: its cutting
    // loop would never end if a prefix could be empty.
    std::size_t fit = codepointLength(word, 0);
    std::size_t i = fit;
    while (i < word.size()) {
        std::size_t next = i + codepointLength(word, i);
        // The whole prefix is measured each time rather than adding up single widths, which would
        // miss the kerning between glyphs.
        if (widthOf(font, word.substr(0, next)) > width) break;
        fit = i = next;
    }
    return fit;
}

// Breaks one paragraph (no line breaks in it) into lines no wider than `width`.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int width, std::vector<std::string>& out) {
    // Splitting at every single space turns a run of spaces into empty words. Joining them again
    // restores the run: "a  b" becomes "a", "", "b" and then "a  b".
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        std::size_t space = paragraph.find(' ', start);
        words.push_back(paragraph.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    std::string line;
    // Tells a line that begins with an empty word from one with no word yet; testing line.empty()
    // instead would lose leading spaces.
    bool lineStarted = false;
    for (std::string word : words) {
        std::string candidate = lineStarted ? line + " " + word : word;
        if (widthOf(font, candidate) <= width) {
            line = candidate;
            lineStarted = true;
            continue;
        }
        // The space at the break belongs to neither line. If five letters fit, "aa bbbbbbb" gives
        // "aa", then "bbbbb", and "bb" stays open for the next word to join.
        if (lineStarted) {
            out.push_back(line);
            line.clear();
        }
        // A word wider than a whole line is cut where it stops fitting.
        while (!word.empty() && widthOf(font, word) > width) {
            std::size_t n = fittingPrefix(font, word, width);
            out.push_back(word.substr(0, n));
            word.erase(0, n);
        }
        line = word;
        lineStarted = true;
    }
    // Runs even for an empty paragraph, so a blank line in the text keeps its height.
    out.push_back(line);
}

// Resolves a font name to a file; `fellBack` tells whether the name itself was not found.
std::string resolveFont(const std::string& name, bool& fellBack) {
    FileUtils& files = FileUtils::instance();
    fellBack = false;
    // A name with a font extension is first looked up as a file, then come the font map and
    // "fonts/NAME.ttf". An empty name goes straight to the fallback and is not reported as
    // missing.
    if (!name.empty()) {
        if (hasFontExtension(name)) {
            std::string path = files.fullPathFor(name);
            if (!path.empty()) return path;
        }
        if (files.exists(kFontMap)) {
            Value map = Plist::readFile(kFontMap);
            // A name without a usable string entry falls through to the plain file lookup.
            const Value entry = map[name];
            if (entry.type() == Value::Type::String && !entry.asString().empty()) {
                std::string path = files.fullPathFor(std::string("fonts/") + entry.asString());
                if (!path.empty()) return path;
                log("Label: the font map gives \"%s\" for \"%s\", but that file is missing",
                    entry.asString().c_str(), name.c_str());
            }
        }
        std::string path = files.fullPathFor("fonts/" + name + ".ttf");
        if (!path.empty()) return path;
        fellBack = true;
    }
    return Label::fallbackFontPath();
}

} // namespace

// --- creation --------------------------------------------------------------------------------

Label* Label::create() { return create("", "", 12); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

bool Label::init() { return initWithString("", "", 12); }

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    // Negative sizes become 0, and 0 leaves that side to be set by the text.
    m_dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // updateTexture returns at once until this is set, so it has to come before the first render.
    m_initialised = true;
    updateTexture();
    // A label without a usable font still initialises; it just has no picture.
    return true;
}

// --- properties ------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    // An unchanged value returns early because a render rebuilds the whole picture. The other
    // setters do the same.
    if (text == m_text) return;
    m_text = text;
    updateTexture();
}

void Label::setFontName(const std::string& name) {
    if (name == m_fontName) return;
    m_fontName = name;
    updateTexture();
}

void Label::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    updateTexture();
}

void Label::setDimensions(const Size& dimensions) {
    // Clamped before comparing, so a negative size does not cause a render when the stored one is
    // already 0.
    Size d(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    if (d == m_dimensions) return;
    m_dimensions = d;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

// --- fonts -----------------------------------------------------------------------------------

std::string Label::fontPathFor(const std::string& fontName) {
    bool fellBack = false;
    return resolveFont(fontName, fellBack);
}

std::string Label::fallbackFontPath() {
    std::string path = FileUtils::instance().fullPathFor(kFallbackAsset);
    if (!path.empty()) return path;
    for (const char* candidate : kSystemFallbacks) {
        path = FileUtils::instance().fullPathFor(candidate);
        if (!path.empty()) return path;
    }
    // openFont turns an empty path into null, which updateTexture handles as having no font.
    return "";
}

void Label::closeAllFonts() {
    for (auto& entry : openFonts()) TTF_CloseFont(entry.second);
    // Without this openFont would hand out closed fonts, and the table's destructor would close
    // them a second time.
    openFonts().clear();
}

// --- the picture -----------------------------------------------------------------------------

void Label::updateTexture() {
    if (!m_initialised) return;
    ++m_renderCount;
    m_lines.clear();

    // Fonts open at whole pixels: 12.5 becomes 13, and 0.3 rounds to 0 and is raised to 1.
    const int pixelSize = std::max(1, int(std::lround(m_fontSize)));
    bool fellBack = false;
    std::string path = resolveFont(m_fontName, fellBack);
    if (fellBack) log("Label: no font \"%s\", using DejaVu Sans", m_fontName.c_str());
    TTF_Font* font = openFont(path, pixelSize);
    if (!font && !fellBack) {
        // The named file exists but does not open: fall back as for a missing name.
        path = fallbackFontPath();
        font = openFont(path, pixelSize);
    }
    if (!font) {
        log("Label: no usable font for \"%s\"; the text \"%s\" is not drawn", m_fontName.c_str(), m_text.c_str());
        m_fontFile.clear();
        setTexture(nullptr);
        // The old picture is dropped, but the label keeps the size of its requested box.
        setContentSize(m_dimensions);
        return;
    }
    m_fontFile = path;

    // Lines: the text's own line breaks, then wrapping to the box's width.
    const int wrapWidth = m_dimensions.width > 0 ? std::max(1, int(std::floor(m_dimensions.width))) : 0;
    std::vector<std::string> texts;
    // Empty text has no lines at all, while a lone "\n" gives two empty ones.
    if (!m_text.empty()) {
        std::size_t start = 0;
        while (true) {
            std::size_t nl = m_text.find('\n', start);
            std::string paragraph = m_text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            // Strips the '\r' of a CRLF line break, which would otherwise be measured and drawn.
            if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
            if (wrapWidth > 0) wrapParagraph(font, paragraph, wrapWidth, texts);
            else texts.push_back(paragraph);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }

    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    const int lineHeight = std::max(1, TTF_FontHeight(font));
    std::vector<int> widths;
    int widest = 0;
    for (const std::string& t : texts) {
        widths.push_back(widthOf(font, t));
        widest = std::max(widest, widths.back());
    }
    // The last line adds its full height, not the line skip: three lines with skip 20 and height
    // 18 take 2 * 20 + 18 = 58.
    const int textHeight = texts.empty() ? 0 : int(texts.size() - 1) * lineSkip + lineHeight;
    // Rounded up here but down for wrapping: a box 100.6 wide wraps at 100 and gets a picture 101
    // wide, so no width is lost to the fraction.
    const int width = m_dimensions.width > 0 ? int(std::ceil(m_dimensions.width)) : widest;
    const int height = m_dimensions.height > 0 ? int(std::ceil(m_dimensions.height)) : textHeight;

    // Can go negative when the text is taller than the box. With 58 pixels of text in 50, Top
    // gives 0, Center -4 and Bottom -8, so the overflow is cut below, on both sides or above.
    int top = 0;
    if (m_vAlignment == TextVAlignment::Center) top = int(std::floor((height - textHeight) / 2.0));
    else if (m_vAlignment == TextVAlignment::Bottom) top = height - textHeight;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        int x = 0;
        if (m_hAlignment == TextHAlignment::Center) x = int(std::floor((width - widths[i]) / 2.0));
        else if (m_hAlignment == TextHAlignment::Right) x = width - widths[i];
        m_lines.push_back({texts[i], Rect(float(x), float(top + int(i) * lineSkip), float(widths[i]), float(lineHeight))});
    }

    // There is nothing to draw, but a side that does have a size keeps it: empty text in a box 100
    // wide with no height gives 100 by 0.
    if (width <= 0 || height <= 0) {
        setTexture(nullptr);
        setContentSize(Size(float(std::max(width, 0)), float(std::max(height, 0))));
        return;
    }

    // White glyphs on a clear picture; what falls outside the box is cut off.
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4, 0);
    // Clear pixels are white too, so only alpha varies and mixing neighbouring pixels cannot
    // darken the glyph edges.
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    const SDL_Color white{255, 255, 255, 255};
    for (const Line& line : m_lines) {
        // SDL_ttf reports an error for text of zero width.
        if (line.text.empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
        if (!rendered) continue;
        // RGBA32 puts the bytes in the order R, G, B, A on either endianness, so alpha is at
        // offset 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) continue;
        SDL_LockSurface(rgba);
        const int ox = int(line.box.origin.x), oy = int(line.box.origin.y);
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= height) continue;
            // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                const int tx = ox + x;
                if (tx < 0 || tx >= width) continue;
                uint8_t& a = pixels[(std::size_t(ty) * width + tx) * 4 + 3];
                // Boxes of neighbouring lines overlap when the skip is smaller than the height.
                // Keeping the larger alpha stops a later line's clear pixels from erasing the one
                // before it.
                a = std::max(a, row[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    RefPtr<Texture> texture(Texture::createWithPixels(pixels.data(), width, height));
    if (!texture) {
        log("Label: cannot make the picture of \"%s\"", m_text.c_str());
        setTexture(nullptr);
        // The size is kept even without a picture, so layout that depends on it does not shift.
        setContentSize(Size(float(width), float(height)));
        return;
    }
    setTexture(texture.get());
    // Set on every render, since the new picture may differ in size from the last.
    setTextureRect(Rect(0, 0, float(width), float(height)));
}

} // namespace engine
