#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"
#include "engine/widgets/GridView.h"
#include "engine/widgets/Scale9ImageView.h"

#include "WidgetFixture.h"

using namespace engine;
using namespace widgettest;

namespace {

bool near(Color4B a, Color4B b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

#define EXPECT_PIXEL(x, y, expected)                                                              \
    do {                                                                                          \
        Color4B got_ = renderer->pixelAtPoint(Vec2(x, y));                                        \
        EXPECT_TRUE(near(got_, expected)) << "at (" << (x) << ", " << (y) << "): " << str(got_); \
    } while (0)

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// A small widget scene drawn offscreen: a scale-9 panel, a grid clipped to its
// view, a pressed and a plain button, and a text field.
class WidgetRenderTest : public WidgetTest {
protected:
    WidgetRenderTest() {
        renderer = SdlRenderer::createOffscreen(768, 1024);
        Director::instance().setRenderer(renderer.get());
        Director::instance().setClearColor(kBlack);
    }
    ~WidgetRenderTest() override {
        Director::instance().setRenderer(nullptr);
        TextureCache::instance().removeAllTextures();
    }
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(WidgetRenderTest, WidgetSceneLooksRight) {
    WidgetWindow* w = addWindow();

    // Panel 200 x 100 centred at (200, 800): x 100..300, y 750..850, a 10-unit yellow frame.
    Scale9ImageView* panel = Scale9ImageView::create("panel9.png", Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    panel->setContentSize(Size(200, 100));
    panel->setPosition(200, 800);
    w->addChild(panel);

    // Grid view 100 x 120 centred at (550, 700): x 500..600, y 640..760, cells of 100 x 50.
    GridView* grid = GridView::create(Size(100, 120), Size(100, 50), 6, [](Node* convert, unsigned) -> Node* {
        if (convert) return convert;
        Node* cell = Node::create();
        Sprite* s = Sprite::create("cell.png");
        s->setPosition(50, 25);
        cell->addChild(s);
        return cell;
    });
    grid->setPosition(550, 700);
    w->addChild(grid);
    grid->reloadData();
    grid->setContentOffset(Vec2(0, -25));   // rows cut at both edges of the view

    Button* plain = Button::create("button.png", "button_on.png");
    plain->setPosition(200, 500);
    plain->setText("Play");
    plain->setTextColor(Color3B(255, 255, 255));
    w->addChild(plain);
    Button* pressed = Button::create("button.png", "button_on.png");
    pressed->setPosition(400, 500);
    w->addChild(pressed);

    NineSliceSprite* fieldBg = NineSliceSprite::create("field.png", Rect(4, 4, 22, 22));
    TextField* field = TextField::create(Size(210, 60), fieldBg);
    field->setFontColor(Color3B(255, 0, 0));
    field->setFontSize(25);
    field->setText("Baby");
    field->setPosition(384, 300);
    scene->addChild(field);

    // A text too long for its field, being edited: cut at the box, its end in view.
    TextField* longField = TextField::create(Size(150, 50), NineSliceSprite::create("field.png", Rect(4, 4, 22, 22)));
    longField->setFontColor(Color3B(255, 0, 0));
    longField->setFontSize(30);
    longField->setText("Wilhelmina Rosalind");
    longField->setPosition(384, 150);   // box x 309..459, y 125..175
    scene->addChild(longField);
    longField->beginEditing();

    h.down(0, Vec2(400, 500));
    h.step();

    const char* out = std::getenv("MB_WIDGET_SHOT");
    renderer->saveScreenshot(out ? out : ::testing::TempDir() + "widget_scene.png");

    // Panel: frame keeps its 10 units at any size, the centre stretches.
    EXPECT_PIXEL(104, 846, kYellow);
    EXPECT_PIXEL(295, 800, kYellow);
    EXPECT_PIXEL(115, 765, kWhite);
    EXPECT_PIXEL(200, 800, kWhite);
    EXPECT_PIXEL(200, 745, kBlack);
    // Grid: cells drawn inside the view only.
    EXPECT_PIXEL(550, 645, kBlue);
    EXPECT_PIXEL(550, 755, kBlue);
    EXPECT_PIXEL(550, 765, kBlack);
    EXPECT_PIXEL(550, 635, kBlack);
    EXPECT_PIXEL(550, 620, kBlack);   // the cell below the view is not drawn
    // Buttons: the held one shows its pressed picture.
    EXPECT_PIXEL(170, 490, kRed);
    EXPECT_PIXEL(380, 490, kGreen);
    // Text field: white inside its frame, red text from its left edge.
    EXPECT_PIXEL(470, 300, kWhite);
    bool redText = false;
    for (int x = 285; x < 360 && !redText; ++x)
        for (int y = 290; y < 310 && !redText; ++y) {
            Color4B c = renderer->pixelAtPoint(Vec2(float(x), float(y)));
            redText = c.r > 200 && c.g < 80 && c.b < 80;
        }
    EXPECT_TRUE(redText);
    auto redIn = [&](int x0, int x1, int y0, int y1) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) {
                Color4B c = renderer->pixelAtPoint(Vec2(float(x), float(y)));
                if (c.r > 200 && c.g < 80 && c.b < 80) return true;
            }
        return false;
    };
    EXPECT_FALSE(redIn(250, 309, 125, 175)) << "nothing drawn left of the field";
    EXPECT_FALSE(redIn(460, 520, 125, 175)) << "nothing drawn right of the field";
    EXPECT_TRUE(redIn(420, 455, 135, 165)) << "the end of the text shows at the right";
    longField->endEditing();
    h.up(0, Vec2(400, 500));
}

} // namespace
