// `mommybaby --check-pack [DIR]`: the content pack at DIR (the one the program plays with when no
// directory is given) checked against every path the game names and every configuration entry
// it reads. One line per problem, then a summary; exit status 0 only for a clean pack.
#include <cstdio>
#include <string>

#include "AppFactory.h"
#include "devtools/PackCheck.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/data/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"

int runPackCheck(const std::string& dir) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setAssetRoot(dir);
    engine::Director& director = engine::Director::instance();
    director.setFrameSize(engine::Size(768, 1024));
    director.setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::NoBorder);
    // The readers' own log lines say why a file was refused; they go into the report, not on screen.
    engine::Log::setEchoToStderr(false);
    engine::LogCapture log;
    packcheck::SoundDecoder sounds;
    if (!sounds.error().empty()) std::fprintf(stderr, "mommybaby: sounds cannot be decoded here: %s\n", sounds.error().c_str());
    const packcheck::Manifest manifest = packcheck::parseManifest(packcheck::shippedManifest());
    const packcheck::Report report = packcheck::checkPack(log, sounds, manifest, [&log] {
        engine::AutoreleasePool::instance().drain();
        log.clear();
    });
    engine::TextureCache::instance().removeUnusedTextures();
    for (const auto& p : report.problems) std::printf("%s\n", packcheck::problemLine(p).c_str());
    if (report.problems.empty())
        std::printf("check-pack: %s is clean: %zu files and the configurations checked\n", files.assetRoot().c_str(),
                    report.filesChecked);
    else
        std::printf("check-pack: %s: %zu problem(s); %zu files and the configurations checked\n", files.assetRoot().c_str(),
                    report.problems.size(), report.filesChecked);
    std::fflush(stdout);
    director.reset();
    return report.problems.empty() ? 0 : 1;
}
