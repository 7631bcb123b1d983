// Frame time, scene changes and memory across every scene of the game. The game starts as it
// does on a device (splash, home), then every row of the scene table that builds a scene is
// visited from home through the loading scene, brought to its busiest moment and stepped
// headless at 768 x 1024 with drawing through the SDL software renderer into an offscreen
// picture. Each frame's update and draw are timed apart and held against two floors measured
// on the same frame (bench/FrameFloors.h): raw (its triangles straight through
// SDL_RenderGeometry) and limit (a plain SIMD blend of as many pixels as it covers).
//
// The report: one table (a row a scene, plus the loading scene's wait), the start-up to the
// first drawn frame (headless, and in a window when there is a display), memory growth over
// round trips home -> scene -> home through every scene, and the window path (SDL's OpenGL
// renderer against its software renderer, same scene, same frames) when there is a display.
//
//   scene_frames [frames]        frames measured per scene (default 240)
//   MB_BENCH_TRIPS=n             round trips for the memory figure (default 200; 0: none)
//   MB_BENCH_PLAIN=1             draws without the renderer's rectangle shortcuts
//   MB_BENCH_SHOT=dir            writes dir/<scene>.png of each scene's last measured frame
//   MB_BENCH_ONLY=word           measures only the scenes whose name holds the word
//   MB_BENCH_NO_FLOORS=1         leaves raw and limit out (to profile the engine's frames alone)
//   DISPLAY=:17                  (with `Xvfb :17 &`) adds the window figures
// Exits with 2 when a scene's frame median misses 4 ms.
#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <typeinfo>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/widgets/Button.h"
#include "engine/scene/Scene.h"
#include "services/AdsAction.h"
#include "kids/KSSprite.h"
#include "kids/KSVisibleRect.h"
#include "leisure/DressUpLLayer.h"
#include "leisure/KinittingScene.h"
#include "leisure/LeisureScene.h"
#include "leisure/ListTableViewNode1.h"
#include "shell/HomeScene.h"
#include "shell/LoadScene.h"
#include "shell/SceneSets.h"
#include "support/GameScreen.h"
#include "support/Harness.h"
#include "treatment/Doctor.h"

#include "AllocationCount.h"
#include "FrameFloors.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Director;

constexpr int kWidth = 768, kHeight = 1024;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median = 0, worst = 0;
};

Figures summarise(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

double medianOf(std::vector<double> v) { return summarise(std::move(v)).median; }

// Resident memory of the process from /proc/self/status ("VmRSS" now, "VmHWM" at its peak), in MB.
double statusMB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::atof(line.c_str() + n + 1) / 1024.0;
    return 0;
}
// What the heap holds now (allocated and not freed), in MB: freed memory the allocator keeps
// is not in it, so it tells growth from what lives.
double heapInUseMB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Starts a new peak (the kernel's high-water mark is set back to what is resident now).
void resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// Keeps what the game prints on its standard output (the loading scene's lines) out of the report.
class Quiet {
public:
    Quiet() {
        std::fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~Quiet() {
        std::fflush(stdout);
        if (m_saved >= 0) {
            dup2(m_saved, 1);
            close(m_saved);
        }
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int m_saved = -1;
};

// One frame of the game: update, then the draw into the offscreen renderer.
struct Step {
    double update, draw;
    size_t allocations;
    double frame() const { return update + draw; }
};

class Game {
public:
    Game(engine::SdlRenderer& renderer, mbtest::Harness& harness) : m_renderer(renderer), m_harness(harness) {}
    mbtest::Harness& fingers() { return m_harness; }   // touches go in through the harness

    Step step(bool draw = true) {
        Director& director = Director::instance();
        const size_t a0 = bench::g_allocations;
        const auto t0 = Clock::now();
        director.mainLoop(mbtest::Harness::kFrame);   // no renderer set: update only
        const auto t1 = Clock::now();
        if (draw) {
            director.setRenderer(&m_renderer);
            director.drawScene();
            director.setRenderer(nullptr);
        }
        const auto t2 = Clock::now();
        return Step{ms(t1 - t0), ms(t2 - t1), bench::g_allocations - a0};
    }
    void advance(double seconds, bool draw = true) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) step(draw);
    }

    // The scene the player sees settled: the running scene, not a transition and not the loading scene.
    static engine::Scene* settled() {
        Director& d = Director::instance();
        engine::Scene* s = d.getRunningScene();
        if (!s || d.getNextScene() || dynamic_cast<engine::TransitionScene*>(s) || s->getTag() == LoadScene::kSceneTag)
            return nullptr;
        return s;
    }

    // Goes to the row's scene through the loading scene, as the game's navigation does, and
    // steps (drawing) until it is settled. Loading frames go to `loading`; the frame that
    // builds the scene and the first frame that draws it to `change` (their sum, ms).
    // `drawEvery` > 1 draws only every so many frames and the first frame of each scene shown.
    bool go(const char* configName, std::vector<double>* loading, double* change, int drawEvery = 1) {
        if (!LoadScene::goTo(configName, kTypeMopub)) return false;
        Director& director = Director::instance();
        engine::Scene* target = nullptr;
        engine::Scene* lastDrawn = nullptr;
        double buildFrame = 0, firstDrawn = -1;
        for (int i = 0; i < 60 * 10; ++i) {
            engine::Scene* before = director.getNextScene() ? director.getNextScene() : director.getRunningScene();
            const bool draw = drawEvery <= 1 || i % drawEvery == 0 || before != lastDrawn;
            const Step s = step(draw);
            engine::Scene* running = director.getRunningScene();
            if (draw) lastDrawn = running;
            if (running && running->getTag() == LoadScene::kSceneTag && !director.getNextScene() && loading)
                loading->push_back(s.frame());
            auto* next = dynamic_cast<engine::TransitionScene*>(director.getNextScene());
            if (!target && next && next->getInScene() && next->getInScene()->getTag() != LoadScene::kSceneTag) {
                target = next->getInScene();
                buildFrame = s.frame();
            }
            auto* fade = dynamic_cast<engine::TransitionScene*>(running);
            if (target && firstDrawn < 0 && fade && fade->getInScene() == target &&
                fade->getElapsed() >= fade->getDuration() / 2)
                firstDrawn = s.frame();
            if (target && settled() == target) {
                if (change) *change = buildFrame + std::max(0.0, firstDrawn);
                if (std::getenv("MB_BENCH_CHANGE")) std::fprintf(stderr, "change to %s: build frame %.2f ms, first drawn %.2f ms\n", configName, buildFrame, firstDrawn);
                return true;
            }
        }
        return false;
    }

private:
    engine::SdlRenderer& m_renderer;
    mbtest::Harness& m_harness;
};

// --- the busiest moment of each kind of scene ---------------------------------------------------

// A treatment scene: every tool done, stars flying home, fireworks going.
bool treatmentFinale(Game& game, engine::Scene* scene) {
    Doctor* doctor = nullptr;
    for (engine::Node* c : scene->getChildren())
        if ((doctor = dynamic_cast<Doctor*>(c))) break;
    if (!doctor || doctor->m_toolCount <= 0) return false;
    game.advance(3.0);   // the entrance: strip, hand, buttons
    for (int i = 0; i < doctor->m_toolCount; ++i) doctor->completeTool(i, ToolDone);
    game.advance(3.0);
    return true;
}

// Any other scene: what it does by itself once it has been in for a few seconds.
bool settleIn(Game& game, engine::Scene*) {
    game.advance(3.0);
    return true;
}

template <class T>
T* layerOf(engine::Scene* scene) {
    for (engine::Node* c : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

engine::Vec2 centreOf(engine::Node* n) {
    return n->convertToWorldSpace(engine::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
}

// The leisure room: the music box dropped on its spot, pulsing, its notes rising.
bool musicBox(Game& game, engine::Scene* scene) {
    auto* room = layerOf<LeisureScene>(scene);
    if (!room || room->m_items.size() < 3) return false;
    game.advance(3.0);
    mbtest::Harness& h = game.fingers();
    const engine::Vec2 from = centreOf(room->m_items[1]);
    const engine::Vec2 to(room->m_musicBoxTarget.midX(), room->m_musicBoxTarget.midY());
    h.down(0, from);
    game.step();
    for (int f = 1; f <= 18; ++f) {
        h.move(0, from + (to - from) * (f / 18.0f));
        game.step();
    }
    h.up(0, to);
    game.advance(3.0);
    return true;
}

// The leisure room's feeding game: the wished food dragged to the mouth over half a second and
// eaten, every 6 s (the eating 1.8 s, the next wish 3.3 s later).
bool feedingGame(Game& game, engine::Scene* scene) {
    auto* room = layerOf<LeisureScene>(scene);
    if (!room || room->m_items.size() < 3) return false;
    game.fingers().tap(centreOf(room->m_items[2]));
    game.advance(3.4);
    return !room->m_foods.empty();
}
void feedingTouches(Game& game, engine::Scene* scene, int f) {
    auto* room = layerOf<LeisureScene>(scene);
    static engine::Vec2 from;
    const engine::Vec2 to(room->m_mouthRect.midX(), room->m_mouthRect.midY());
    const int k = room->m_wantedFood, step = f % 360;
    mbtest::Harness& h = game.fingers();
    if (step == 0 && k >= 0 && k < int(room->m_foods.size())) {
        from = room->m_foods[size_t(k)]->getPosition();
        h.down(1, from);
    } else if (step > 0 && step <= 30) {
        h.move(1, from + (to - from) * (step / 30.0f));
    } else if (step == 31) {
        h.up(1, to);
    }
}

// Knitting: a finger circles on the piece until it is finished, then the finish runs (the
// burst, the shine, the piece and the basket moving).
bool knittingFinish(Game& game, engine::Scene* scene) {
    auto* knit = layerOf<KinittingScene>(scene);
    if (!knit) return false;
    game.advance(3.1);
    mbtest::Harness& h = game.fingers();
    const engine::Rect& r = knit->knitRect();
    const engine::Vec2 at = engine::Vec2(r.midX(), r.midY()) + kids::KSVisibleRect::getDesignOffset();
    h.down(0, at);
    game.step();
    double angle = 0;
    for (int f = 0; f < 900 && !knit->isKnitDone(); ++f) {
        angle += 0.6;
        h.move(0, at + engine::Vec2(40 * float(std::cos(angle)), 40 * float(std::sin(angle))));
        game.step();
    }
    h.up(0, at);
    return knit->isKnitDone();
}

// Dress-up: a category's column open, an item lifted again and again, its sparkles bursting
// under the finger and the item carried about.
bool dressUpSparkles(Game& game, engine::Scene* scene) {
    auto* dress = layerOf<DressUpLLayer>(scene);
    if (!dress || !dress->getCategoryList()) return false;
    game.advance(3.1);
    engine::Button* category = dress->getCategoryList()->buttonAt(0);
    if (!category) return false;
    game.fingers().tap(centreOf(category));
    game.advance(3.1);
    return dress->getItemList() && dress->getItemList()->buttonAt(1);
}
void dressUpTouches(Game& game, engine::Scene* scene, int f) {
    auto* dress = layerOf<DressUpLLayer>(scene);
    mbtest::Harness& h = game.fingers();
    static engine::Vec2 from;
    const int step = f % 90;
    if (step == 0) {
        engine::Button* item = dress->getItemList() ? dress->getItemList()->buttonAt(1) : nullptr;
        if (!item) return;
        from = centreOf(item);
        h.down(2, from);   // held: lifted after the long press, with its sparkles
    } else if (step > 40 && step < 80) {
        h.move(2, from + engine::Vec2(-4.0f * float(step - 40), 2.0f * float(step - 40)));
    } else if (step == 80) {
        h.up(2, from + engine::Vec2(-160, 80));
    }
}

struct Moment {
    const char* label;   // added to the scene's name when a scene has more than one
    const char* what;
    bool (*bringUp)(Game&, engine::Scene*);
    void (*everyFrame)(Game&, engine::Scene*, int frame);   // touches ahead of each measured frame, or null
};

std::vector<Moment> momentsFor(engine::Scene* scene) {
    if (scene->getTag() == Doctor::kSceneTag) return {{"", "every tool done: stars and fireworks", treatmentFinale, nullptr}};
    if (layerOf<LeisureScene>(scene))
        return {{" box", "the music box playing, its notes rising", musicBox, nullptr},
                {" feed", "the feeding game, a food dragged and eaten every 6 s", feedingGame, feedingTouches}};
    if (layerOf<KinittingScene>(scene)) return {{"", "the knitting finish", knittingFinish, nullptr}};
    if (layerOf<DressUpLLayer>(scene))
        return {{"", "an item lifted and carried, its sparkles", dressUpSparkles, dressUpTouches}};
    return {{"", "running by itself", settleIn, nullptr}};
}

// --- the figures ---------------------------------------------------------------------------------

struct Row {
    std::string name;
    std::string moment;
    Figures update, draw, frame;
    double raw = 0, limit = 0, allocations = 0, change = -1, warmChange = -1, peakMB = 0, coveredMpx = 0;
    int allocatingFrames = 0;
    size_t mostAllocations = 0;
    int unheld = -1;
    bool ok = false;
};

// Pictures only the texture cache holds: nothing in the running scene nor any other cache keeps them.
int unheldPictures() {
    int n = 0;
    engine::TextureCache& cache = engine::TextureCache::instance();
    for (const std::string& key : cache.keys())
        if (engine::Texture* t = cache.textureForKey(key); t && t->referenceCount() == 1) ++n;
    return n;
}

std::string shortName(const SceneSet& row) {
    std::string c = row.configName;
    const size_t slash = c.find_last_of('/');
    if (slash != std::string::npos) c = c.substr(slash + 1);
    const size_t dot = c.find('.');
    if (dot != std::string::npos) c = c.substr(0, dot);
    if (c.empty()) c = row.key;
    return c;
}

// The row's name: its configuration's, or for a row without one the class of the scene's layer.
std::string layerName(engine::Scene* scene, const std::string& fallback) {
    if (fallback != "empty" || scene->getChildren().empty()) return fallback;
    std::string name = typeid(*scene->getChildren().front()).name();
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) name.erase(0, 1);
    return name.empty() ? fallback : name;
}

// `frames` measured frames of the settled scene, each drawn once timed and once into the capture.
void measure(Game& game, bench::FrameCapture& capture, bench::RawReplay& raw, bench::BlendLimit& limit, int frames,
             Row& row, const std::function<void(int)>& beforeFrame) {
    std::vector<double> update, draw, whole, rawMs, limitMs;
    size_t allocations = 0;
    double covered = 0;
    Director& director = Director::instance();
    for (int f = 0; f < frames; ++f) {
        beforeFrame(f);
        const Step s = game.step();
        update.push_back(s.update);
        draw.push_back(s.draw);
        whole.push_back(s.frame());
        allocations += s.allocations;
        if (s.allocations) {
            ++row.allocatingFrames;
            row.mostAllocations = std::max(row.mostAllocations, s.allocations);
        }
        if (std::getenv("MB_BENCH_NO_FLOORS")) continue;   // (profiling the engine alone)
        director.setRenderer(&capture);
        director.drawScene();
        director.setRenderer(nullptr);
        raw.prepare(capture.frame);
        const auto t0 = Clock::now();
        raw.replay(capture.frame);
        const auto t1 = Clock::now();
        limit.blend(capture.frame.coveredPixels);
        const auto t2 = Clock::now();
        rawMs.push_back(ms(t1 - t0));
        limitMs.push_back(ms(t2 - t1));
        covered += capture.frame.coveredPixels;
    }
    if (std::getenv("MB_BENCH_DUMP")) {
        // What the last frame drew, draw by draw: where its pixels go.
        const bench::CapturedFrame& cf = capture.frame;
        std::fprintf(stderr, "%s: %zu draws, %.0f px\n", row.name.c_str(), cf.draws.size(), cf.coveredPixels);
        for (const bench::CapturedDraw& d : cf.draws) {
            double area = 0;
            const SDL_Vertex* v = cf.vertices.data() + d.firstVertex;
            const int* idx = cf.indices.data() + d.firstIndex;
            for (int i = 0; i + 2 < d.indexCount; i += 3)
                area += bench::clippedArea(v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position, 0, 0,
                                           kWidth, kHeight);
            const SDL_Color c = v[0].color;
            std::fprintf(stderr, "  %-48s mode %d tris %3d area %8.0f colour %d,%d,%d,%d at %.0f,%.0f uv %.2f,%.2f\n",
                         d.texture ? d.texture->path().c_str() : "(solid)", int(d.mode), d.indexCount / 3, area, c.r, c.g,
                         c.b, c.a, v[0].position.x, v[0].position.y, v[0].tex_coord.x, v[0].tex_coord.y);
        }
    }
    row.update = summarise(update);
    row.draw = summarise(draw);
    row.frame = summarise(whole);
    row.raw = medianOf(rawMs);
    row.limit = medianOf(limitMs);
    row.allocations = double(allocations) / frames;
    row.coveredMpx = covered / frames / 1e6;
    row.ok = true;
}

void printTable(const std::vector<Row>& rows) {
    std::printf("\n%-16s %13s %13s %13s %6s %6s %9s %11s %7s %11s %6s\n", "scene", "update med/worst", "draw med/worst",
                "frame med/worst", "raw", "limit", "engine/raw", "engine/limit", "allocs", "change", "peak");
    std::printf("%-16s %13s %13s %13s %6s %6s %9s %11s %7s %11s %6s\n", "", "ms", "ms", "ms", "ms", "ms", "", "",
                "/frame", "cold/warm", "MB");
    for (const Row& r : rows) {
        if (!r.ok) {
            std::printf("%-16s (%s)\n", r.name.c_str(), r.moment.c_str());
            continue;
        }
        char change[24] = "-";
        if (r.change >= 0) std::snprintf(change, sizeof change, "%.1f/%.1f", r.change, r.warmChange);
        std::printf("%-16s %6.2f/%6.2f %6.2f/%6.2f %6.2f/%6.2f %6.2f %6.2f %9.2f %11.2f %7.1f %11s %6.1f\n", r.name.c_str(),
                    r.update.median, r.update.worst, r.draw.median, r.draw.worst, r.frame.median, r.frame.worst, r.raw,
                    r.limit, r.raw > 0 ? r.frame.median / r.raw : 0, r.limit > 0 ? r.frame.median / r.limit : 0,
                    r.allocations, change, r.peakMB);
    }
}

// --- start-up ------------------------------------------------------------------------------------

// The program's own "startup: first frame drawn N ms" line, from a run of `args`; -1 without one.
double startupOnce(const std::string& args, const std::string& dir) {
    const std::string log = dir + "/startup.log";
    std::remove(log.c_str());
    const std::string cmd = std::string(MB_PROGRAM) + " " + args + " --log " + log + " --writable " + dir +
                            " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return -1;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("startup: first frame drawn ");
        if (at != std::string::npos) return std::atof(line.c_str() + at + std::strlen("startup: first frame drawn "));
    }
    return -1;
}

double startupMedian(const std::string& args, const std::string& dir, int runs) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i)
        if (double t = startupOnce(args, dir); t >= 0) v.push_back(t);
    return v.empty() ? -1 : medianOf(v);
}

// --- the window path ------------------------------------------------------------------------------

// The mother's check-up at its finale drawn in a window by the renderer SDL makes for `driver`.
struct WindowRun {
    std::string name;
    Figures frame;
    bool ok = false;
};

WindowRun windowRun(SDL_Window* window, const char* driver, int frames) {
    WindowRun out;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    auto renderer = engine::SdlRenderer::createForWindow(window, false);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    if (!renderer) return out;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer->sdlRenderer(), &info) != 0 || std::strcmp(info.name, driver) != 0) return out;
    out.name = renderer->describe();
    {
        mbtest::Harness h;
        Director& director = Director::instance();
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(renderer->sdlRenderer(), &pw, &ph);
        director.setFrameSize(engine::Size(float(pw), float(ph)));
        mbtest::fitGameScreen();
        Game game(*renderer, h);
        engine::Scene* scene = Doctor::scene(SceneSets[0].configName);
        if (!scene) return out;
        director.runWithScene(scene);
        if (!treatmentFinale(game, scene)) return out;
        std::vector<double> whole;
        for (int f = 0; f < frames; ++f) whole.push_back(game.step().frame());
        out.frame = summarise(whole);
        out.ok = true;
        director.reset();
    }
    engine::TextureCache::instance().removeAllTextures();
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 240;
    const int trips = std::getenv("MB_BENCH_TRIPS") ? std::max(0, std::atoi(std::getenv("MB_BENCH_TRIPS"))) : 200;
    const bool plain = std::getenv("MB_BENCH_PLAIN") != nullptr;
    const char* shots = std::getenv("MB_BENCH_SHOT");
    const char* only = std::getenv("MB_BENCH_ONLY");
    int status = 0;

    std::printf("scene_frames: every scene at its busiest, %d frames each at %dx%d, SDL software renderer offscreen, "
                "rectangle shortcuts %s\n", frames, kWidth, kHeight, plain ? "off" : "on");

    std::vector<Row> rows;
    double roundTripGrowth = -1, rssBefore = 0, rssAfter = 0, heapBefore = 0, heapAfter = 0;
    int roundTripsDone = 0;
    {
        mbtest::Harness h;
        mbtest::fitGameScreen();
        Director& director = Director::instance();
        auto renderer = engine::SdlRenderer::createOffscreen(kWidth, kHeight);
        if (!renderer) {
            std::fprintf(stderr, "scene_frames: no offscreen renderer\n");
            return 1;
        }
        renderer->setRectShortcuts(!plain);
        bench::FrameCapture capture(kWidth, kHeight);
        bench::RawReplay raw(kWidth, kHeight);
        bench::BlendLimit limit(kWidth, kHeight);
        Game game(*renderer, h);
        std::optional<Quiet> quiet;
        quiet.emplace();

        // The start of the game: the splash, then home.
        director.runWithScene(LoadScene::scene("homescene", kTypeMopub, 1));
        for (int i = 0; i < 600 && !Game::settled(); ++i) game.step();
        if (!Game::settled()) {
            std::fprintf(stderr, "scene_frames: the game does not reach its home scene\n");
            return 1;
        }
        const char* home = TWPopLayer::getHomeName();
        const int homeRow = findSceneRow(home);

        // Every row that builds a scene and that its name finds (a name listed twice finds its first row).
        std::vector<int> visit;
        for (int i = 0; i < numSceneFuncs(); ++i)
            if (SceneSets[i].factory && findSceneRow(SceneSets[i].configName) == i) visit.push_back(i);
        // Home last: the other scenes are reached from it, and it is measured after coming back.
        std::stable_partition(visit.begin(), visit.end(), [&](int i) { return i != homeRow; });

        std::vector<double> loading;
        for (int i : visit) {
            Row row;
            row.name = shortName(SceneSets[i]);
            if (only && row.name.find(only) == std::string::npos) continue;
            // From home (or, for home, from the map menu's row or any other) to the row.
            // Each scene is reached twice: the first time its pictures are new to the process
            // (cold), the second time the loading scene also knows what it held (warm).
            const char* away = i == homeRow ? SceneSets[visit.front()].configName : home;
            resetPeak();
            double change = -1, warm = -1;
            if (i == homeRow && !game.go(away, nullptr, nullptr)) continue;
            bool reached = game.go(SceneSets[i].configName, &loading, &change);
            reached = reached && game.go(away, nullptr, nullptr) && game.go(SceneSets[i].configName, &loading, &warm);
            if (!reached) {
                row.moment = "does not settle";
                rows.push_back(row);
                continue;
            }
            game.step();
            row.change = change;
            row.warmChange = warm;
            row.unheld = unheldPictures();
            engine::Scene* scene = Game::settled();
            const std::vector<Moment> moments = momentsFor(scene);
            const std::string sceneName = layerName(scene, row.name);
            for (size_t k = 0; k < moments.size(); ++k) {
                const Moment& m = moments[k];
                Row r = row;
                r.name = sceneName + m.label;
                r.moment = m.what;
                if (k > 0) r.change = -1;   // the same scene, no change of its own
                if (!m.bringUp(game, scene)) {
                    r.moment += ": could not be brought up";
                    rows.push_back(r);
                    continue;
                }
                raw.forgetTextures();
                measure(game, capture, raw, limit, frames, r, [&](int f) {
                    if (m.everyFrame) m.everyFrame(game, scene, f);
                });
                r.peakMB = statusMB("VmHWM");
                if (shots) renderer->saveScreenshot(std::string(shots) + "/" + r.name + ".png");
                if (r.frame.median > 4.0) status = 2;
                rows.push_back(r);
            }
            if (i != homeRow) game.go(home, nullptr, nullptr);
        }
        Row wait;
        wait.name = "loading (wait)";
        wait.moment = "the loading animation while the target is prepared";
        if (!loading.empty()) {
            wait.frame = summarise(loading);
            wait.ok = true;
        }

        quiet.reset();
        std::printf("\nbusiest moments:\n");
        for (const Row& r : rows)
            std::printf("  %-16s %s; %.2f Mpx covered a frame; frames that allocate: %d (most %zu); pictures only the "
                        "cache held after the change: %d\n",
                        r.name.c_str(), r.moment.c_str(), r.coveredMpx, r.allocatingFrames, r.mostAllocations, r.unheld);
        printTable(rows);
        if (wait.ok)
            std::printf("%-16s %13s %13s %6.2f/%6.2f   (%zu frames of the loading scene's wait, every change)\n",
                        wait.name.c_str(), "", "", wait.frame.median, wait.frame.worst, loading.size());

        // Round trips home -> scene -> home through every scene, drawing only the frames that bring
        // pictures in (the first of each scene); growth from after the first round to the end.
        if (trips > 0 && !visit.empty()) {
            Quiet roundTrips;
            std::vector<int> away;
            for (int i : visit)
                if (i != homeRow) away.push_back(i);
            for (int t = 0; t < trips && !away.empty(); ++t) {
                // What the harness writes down (log lines, audio calls) is the harness's, not the game's.
                h.log().clear();
                h.audio().clearLines();
                if (t == int(away.size())) {
                    malloc_trim(0);
                    rssBefore = statusMB("VmRSS");
                    heapBefore = heapInUseMB();
                }
                if (!game.go(SceneSets[away[size_t(t) % away.size()]].configName, nullptr, nullptr, 8)) break;
                game.advance(0.5, false);
                game.step();
                if (!game.go(home, nullptr, nullptr, 8)) break;
                roundTripsDone = t + 1;
            }
            malloc_trim(0);
            rssAfter = statusMB("VmRSS");
            heapAfter = heapInUseMB();
            if (rssBefore > 0) roundTripGrowth = rssAfter - rssBefore;
        }
        director.reset();
    }
    engine::TextureCache::instance().removeAllTextures();

    if (roundTripGrowth > -1)
        std::printf("\nround trips home -> scene -> home through every scene: %d; resident %.1f MB after the first "
                    "round, %.1f MB at the end: growth %.2f MB (goal: at most 2 MB); heap in use %.1f -> %.1f MB "
                    "(%+.2f MB); both read after malloc_trim\n",
                    roundTripsDone, rssBefore, rssAfter, roundTripGrowth, heapBefore, heapAfter, heapAfter - heapBefore);

    // Start-up of the program itself: headless (an empty script) and, with a display, in a window.
    {
        char tmpl[] = "/tmp/scene_frames-XXXXXX";
        if (const char* dir = mkdtemp(tmpl)) {
            const std::string script = std::string(dir) + "/empty.txt";
            std::ofstream(script) << "wait 0\n";
            const double headless = startupMedian("--headless --script " + script, dir, 7);
            std::printf("start-up to the first drawn frame: headless %.1f ms (median of 7 runs; goal: at most 30 ms)",
                        headless);
            if (std::getenv("DISPLAY")) {
                const double window = startupMedian("--frames 1", dir, 5);
                std::printf(", window %.1f ms", window);
            }
            std::printf("\n");
            std::system((std::string("rm -rf ") + dir).c_str());
        }
    }

    // The window path: SDL's OpenGL renderer (Mesa's software rasteriser under Xvfb) against its
    // software renderer, the same scene and frames.
    if (std::getenv("DISPLAY") && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("scene_frames", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        if (window) {
            std::printf("window %dx%d on %s (vsync off), the mother's check-up at its finale, %d frames:\n", kWidth,
                        kHeight, std::getenv("DISPLAY"), frames);
            for (const char* driver : {"opengl", "software"}) {
                WindowRun r;
                {
                    Quiet inWindow;
                    r = windowRun(window, driver, frames);
                }
                if (r.ok) std::printf("  %-8s frame median %.2f ms, worst %.2f ms  (%s)\n", driver, r.frame.median,
                                      r.frame.worst, r.name.c_str());
                else std::printf("  %-8s not available\n", driver);
            }
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
        std::printf("window path: no display (start `Xvfb :17 &` and set DISPLAY=:17 for the window figures)\n");
    }
    return status;
}
