#pragma once
#include <string>

namespace engine { class Node; }

// The game's bridge to the device host: web pages, message boxes and the
// darkening effect shared by the more-games catalogue.
class Utils {
public:
    static constexpr const char* kGrayProgram = "ShaderPositionTextureGray";

    // Made on first use, never destroyed; registers the darkening program once.
    static Utils* sharedUtils();

    void openURL(const std::string& url);
    // `tag` is not passed on to the host.
    void messageBox(const std::string& title, const std::string& message, const std::string& button, int tag);
    // Darkens (or restores) the node and everything under it.
    void setColorDim(engine::Node* node, bool dim);

    // Registers the darkening program unless one is already there under its name.
    static void registerGrayProgram();

private:
    Utils() = default;
};

// The more-games feed address from the host (empty without one).
std::string GetMoregameUrl();
void OpenUrl(const std::string& url);
