// Sprite sheets, particle files and armature exports, each read and then used as the
// game uses it (frames made into sprites, particles run, armatures built and played).
#include <SDL.h>

#include <fstream>
#include <string>

#include "../FuzzTargets.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ExportReader.h"
#include "engine/base/Ref.h"
#include "engine/data/Plist.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace fuzz {

namespace {

// Truncates whatever an earlier input left at the path, so a short input is not read with the tail
// of a longer one behind it.
void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A small picture and an empty sheet in the asset root, for armature exports.
void writeSheet() {
    // The picture and the sheet are the same for every input, so they are written once per
    // process.
    static bool done = false;
    if (done) return;
    done = true;
    const std::string root = scratchDir() + "/root/";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xFF8040FFu);
    // The file holds BMP data under a .png name, so whatever loads it has to go by the content and
    // not by the extension.
    SDL_SaveBMP(s, (root + "fuzz0.png").c_str());
    SDL_FreeSurface(s);
    // The sheet offers one name, part.png, cut as 32 x 32 from a corner of the 64 x 64 picture.
    const std::string sheet =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>part.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    writeFile(root + "fuzz0.plist", reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size());
}

engine::Texture* sheetPicture() {
    static engine::Texture* picture = [] {
        std::string px(size_t(256) * 256 * 4, '\x7f');
        engine::Texture* t = engine::Texture::createWithPixels(reinterpret_cast<const uint8_t*>(px.data()), 256, 256,
                                                               "fuzz-sheet");
        // This retain has no matching release: the static pointer is used again by later inputs,
        // so the picture must outlive the pool drain that ends each run.
        t->retain();
        return t;
    }();
    return picture;
}

} // namespace

// The input is read twice: the cache loads it from the file, and a second parse from memory gives
// the frame names to ask the cache for.
int spriteSheet(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string path = scratchDir() + "/root/sheet.plist";
    writeFile(path, data, size);
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    if (frames.addSpriteFramesWithFile(path, sheetPicture())) {
        engine::Value root;
        if (engine::Plist::tryParse(data, size, root))
            for (const auto& [name, entry] : root["frames"].asDict()) {
                (void)entry;
                // A name under "frames" need not have become a frame, so the cache is asked before
                // a sprite is made from it.
                if (!frames.hasSpriteFrame(name)) continue;
                if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) (void)s->getBoundingBox();
            }
    }
    // Runs whether or not the sheet was accepted, so no frame of this input can answer for a name
    // in the next one.
    frames.removeSpriteFrames();
    engine::AutoreleasePool::instance().drain();
    return 0;
}

int particles(const uint8_t* data, size_t size) {
    quietEngine();
    engine::Value dict;
    if (!engine::Plist::tryParse(data, size, dict)) return 0;
    if (engine::ParticleSystem* p = engine::ParticleSystem::createWithDictionary(dict)) {
        p->retain();
        // Eight steps cover about 0.13 seconds; the one after stopSystem also tries update on a
        // stopped system.
        for (int frame = 0; frame < 8; ++frame) p->update(1.0f / 60);
        p->stopSystem();
        p->update(1.0f / 60);
        p->release();
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}

// The first parse, from memory, supplies the armature names; the manager then loads the same bytes
// through the file. An input that fails to parse or holds no armature leaves before anything
// reaches the manager.
int armature(const uint8_t* data, size_t size) {
    quietEngine();
    writeSheet();
    const std::string json(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<engine::ExportData> parsed = engine::ExportReader::parse(json, "fuzz.ExportJson");
    if (!parsed || parsed->armatures.empty()) return 0;
    const std::string root = scratchDir() + "/root/";
    writeFile(root + "fuzz.ExportJson", data, size);
    engine::ArmatureDataManager& manager = engine::ArmatureDataManager::instance();
    if (manager.addExport("fuzz0.png", "fuzz0.plist", "fuzz.ExportJson")) {
        for (const auto& a : parsed->armatures) {
            engine::Armature* arm = engine::Armature::create(a->name);
            if (!arm) continue;
            arm->retain();
            const int movements = arm->getAnimation()->getMovementCount();
            // At most four movements of six steps each are played, however many the export
            // declares: with ten movements, 24 updates of 1/6 second.
            for (int m = 0; m < movements && m < 4; ++m) {
                arm->getAnimation()->playByIndex(m);
                for (int frame = 0; frame < 6; ++frame) arm->update(1.0f / 6);
            }
            (void)arm->getBoundingBox();
            arm->release();
        }
        manager.removeExport("fuzz.ExportJson");
    }
    manager.removeAll();
    engine::TextureCache::instance().removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    return 0;
}

} // namespace fuzz
