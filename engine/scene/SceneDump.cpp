/*
 * Turns a node tree into indented JSON and can save it to a file. writeNode() writes one object
 * and calls itself for the children, so nesting in the text mirrors the tree. dumpSceneJson() owns
 * the buffer and yields the JSON value null for a null root, and writeSceneDump() stores that same
 * text.
 */
#include "engine/scene/SceneDump.h"

#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void pair(Writer& w, const char* key, double a, double b) {
    w.Key(key);
    w.StartArray();
    w.Double(a);
    w.Double(b);
    w.EndArray();
}

void writeNode(Writer& w, Node* n) {
    w.StartObject();
    w.Key("class");
    w.String(n->className().c_str());
    w.Key("tag");
    w.Int(n->getTag());
    w.Key("z");
    w.Int(n->getZOrder());
    pair(w, "position", n->getPosition().x, n->getPosition().y);
    // Converted from the node's own space, so it includes the transforms of its ancestors, unlike
    // "position".
    Vec2 world = n->convertToWorldSpace(n->getAnchorPointInPoints());
    pair(w, "world", world.x, world.y);
    pair(w, "size", n->getContentSize().width, n->getContentSize().height);
    pair(w, "scale", n->getScaleX(), n->getScaleY());
    w.Key("rotation");
    w.Double(n->getRotation());
    w.Key("visible");
    w.Bool(n->isVisible());
    w.Key("opacity");
    w.Int(n->getOpacity());
    w.Key("color");
    w.StartArray();
    w.Int(n->getColor().r);
    w.Int(n->getColor().g);
    w.Int(n->getColor().b);
    w.EndArray();
    std::string texture = n->texturePath();
    // The key is left out when there is no path, so a reader must treat it as optional; "text"
    // works the same way.
    if (!texture.empty()) {
        w.Key("texture");
        w.String(texture.c_str());
    }
    std::string text = n->displayedText();
    if (!text.empty()) {
        w.Key("text");
        w.String(text.c_str());
    }
    w.Key("children");
    w.StartArray();
    // Sorted before the loop starts, so the array shows the sorted order and the list is not
    // rearranged during the walk.
    n->sortAllChildren();
    for (Node* child : n->getChildren()) writeNode(w, child);
    w.EndArray();
    w.EndObject();
}

} // namespace

std::string dumpSceneJson(Node* root) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 1);
    if (root) writeNode(w, root);
    else w.Null();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool writeSceneDump(Node* root, const std::string& path) {
    std::string json = dumpSceneJson(root);
    // Binary mode keeps line ends as written on Windows.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log("dump: cannot write %s", path.c_str());
        return false;
    }
    bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size();
    // Buffered data may reach the disk only on close, so a write error can first appear here.
    // fclose() stands left of && so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) log("dump: cannot write %s", path.c_str());
    return ok;
}

} // namespace engine
