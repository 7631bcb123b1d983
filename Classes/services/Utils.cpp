/*
 * Passes page opening, message boxes and the catalogue address on to the current host, and dims
 * node trees by switching their sprites to a program from the program cache. The constructor is
 * private, so an instance comes from sharedUtils(), which registers that program before
 * setColorDim() can ask for it.
 */
#include "services/Utils.h"

#include "engine/platform/HostServices.h"
#include "engine/render/Program.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace engine;

Utils* Utils::sharedUtils() {
    static Utils* utils = [] {
        registerGrayProgram();
        return new Utils();
    }();
    return utils;
}

void Utils::registerGrayProgram() {
    ProgramCache& cache = ProgramCache::instance();
    if (cache.programForKey(kGrayProgram)) return;
    // rgb * 0.7, alpha * 0.95 of the sampled colour.
    Program* p = Program::createColorMultiply(Color4F(0.7f, 0.7f, 0.7f, 0.95f));
    // Locations are bound before link() because a binding takes effect only when the program is
    // linked.
    p->bindAttribLocation("a_position", 0);
    p->bindAttribLocation("a_color", 1);
    p->bindAttribLocation("a_texCoord", 2);
    p->link();
    p->updateUniforms();
    cache.addProgram(p, kGrayProgram);
}

void Utils::openURL(const std::string& url) { HostServices::current().openUrl(url); }

void Utils::messageBox(const std::string& title, const std::string& message, const std::string& button, int tag) {
    (void)tag;
    HostServices::current().showMessageBox(title, message, button);
}

// Children are visited whatever the node's own type, so a plain container passes the effect on.
// Restoring sets the standard program, not the one a sprite had before.
void Utils::setColorDim(Node* node, bool dim) {
    if (!node) return;
    for (Node* child : node->getChildren()) setColorDim(child, dim);
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        sprite->setProgram(dim ? kGrayProgram : Program::kPositionTextureColor);
}

std::string GetMoregameUrl() { return HostServices::current().moreGamesUrl(); }

void OpenUrl(const std::string& url) { HostServices::current().openUrl(url); }
