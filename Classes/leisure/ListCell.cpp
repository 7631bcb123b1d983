/*
 * Builds list cells from a configuration. A caller takes an empty cell and a button from the
 * makers, and fill joins them, adding an optional background and the text and tags that identify
 * the entry.
 */
#include "leisure/ListCell.h"

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Button.h"
#include "leisure/ListConfig.h"

namespace {
constexpr int kButtonZ = 1;
constexpr int kBackZ = 0;
} // namespace

// An old cell is only detached, never refilled; the result is always a new node.
engine::Node* ListCell::makeCell(engine::Node* convertCell, const engine::Size& size) {
    if (convertCell && convertCell->getParent()) convertCell->removeFromParentAndCleanup(true);
    engine::Node* cell = engine::Node::create();
    cell->setContentSize(size);
    return cell;
}

engine::Button* ListCell::makeButton(const engine::Value& config, int index) {
    return engine::Button::create(ListConfig::pictureOf(config["imagenormal"].asString(), index),
                                  ListConfig::pictureOf(config["imageselect"].asString(), index));
}

// With "NEXT" equal to "t" the cell's tag is its index, otherwise -1. The button's tag is shifted:
// index 2 with tagBase 100 gives 102.
void ListCell::fill(engine::Node* cell, engine::Button* button, const engine::Value& config, int index, int tagBase) {
    const std::string tool = config["buttontool"].asString();
    const engine::Size& size = cell->getContentSize();
    cell->addChild(button, kButtonZ);
    if (tool != "empty") {
        if (engine::Sprite* back = engine::Sprite::create(tool)) {
            back->setPosition(size.width * 0.5f, size.height * 0.5f);
            cell->addChild(back, kBackZ);
        }
    }
    if (config["NEXT"].asString() == "t") {
        cell->setTag(index);
        giveText(button, config["LIST"][index]["Name"].asString());
    } else {
        cell->setTag(-1);
        giveText(button, ListConfig::pictureOf(config["imagetarget"].asString(), index));
    }
    cell->setUserCode(0);
    button->setTag(index + tagBase);
}

void ListCell::giveText(engine::Button* button, const std::string& text) {
    button->setText(text);
    // The text stays set on the button but is not drawn.
    if (button->getLabel()) button->getLabel()->setVisible(false);
}
