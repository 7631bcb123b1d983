/*
 * Downloads the catalogue of other apps, builds it as a scrolling list on a panel, and handles its
 * showing, touches and closing. Preload() fetches the feed, handleFeed() builds the nodes once,
 * and testReady() marks the catalogue ready when all entries are. Show() hangs the prepared nodes
 * on the parent given to Get(), and close() takes them off but keeps them for the next time. The
 * ready, shown and closing flags decide which of these steps may run.
 */
#include "services/MoreGame.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cctype>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "services/MoreGameContentView.h"
#include "services/MoregameEntry.h"
#include "services/ParentalGate.h"
#include "services/Utils.h"

using namespace engine;

namespace {

MoreGame* s_moreGame = nullptr;

// The ranges lie 1000 apart, so tags of different sorts stay distinct as long as no counter hands
// out more than 1000.
constexpr int kIconTagBase = 7000, kBackgroundTagBase = 8000, kButtonTagBase = 9000, kNameTagBase = 10000;
std::atomic<int> s_iconTags{kIconTagBase};
std::atomic<int> s_backgroundTags{kBackgroundTagBase};
std::atomic<int> s_buttonTags{kButtonTagBase};
std::atomic<int> s_nameTags{kNameTagBase};

// The order matters: handleFeed() copies the texts by index into the name, url, click and icon of
// an app.
const char* const kTexts[] = {"name", "url", "click_callback", "icon"};

// A short, printable form of downloaded text for log lines.
std::string shown(const std::string& text, std::size_t limit = 200) {
    std::string out;
    // Control characters become question marks, so a downloaded text cannot break up the log;
    // bytes above 0x7f pass unchanged.
    for (unsigned char c : text.substr(0, limit)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (text.size() > limit) out += "...";
    return out;
}

} // namespace

// fetch_add gives the value before the addition, so one is added again to return the new value:
// the first icon tag is 7001.
int MGAtomicIncrement(std::atomic<int>& counter) { return counter.fetch_add(1) + 1; }
int AllocIconTag() { return MGAtomicIncrement(s_iconTags); }
int AllocEntryBackgroundTag() { return MGAtomicIncrement(s_backgroundTags); }
int AllocEntryGetItButtonTag() { return MGAtomicIncrement(s_buttonTags); }
int AllocEntryNameTag() { return MGAtomicIncrement(s_nameTags); }

// --- the singleton ---------------------------------------------------------------------------

void MoreGame::Init() {
    if (!s_moreGame) s_moreGame = new MoreGame();
}

// Each call replaces the node the catalogue will be shown on; with null, Show() puts up its
// message instead.
MoreGame* MoreGame::Get(Node* parent) {
    Init();
    s_moreGame->m_parent = parent;
    return s_moreGame;
}

MoreGame* MoreGame::instance() { return s_moreGame; }

void MoreGame::resetForTests() {
    if (s_moreGame) {
        MoreGame* old = s_moreGame;
        // The global pointer is cleared before the release, so code reached from the destructor
        // cannot find the dying object. A request still running holds its own reference and delays
        // the destruction.
        s_moreGame = nullptr;
        old->release();
    }
    s_iconTags = kIconTagBase;
    s_backgroundTags = kBackgroundTagBase;
    s_buttonTags = kButtonTagBase;
    s_nameTags = kNameTagBase;
}

MoreGame::~MoreGame() {
    // The retry timer captures a bare pointer to this object, so it must be gone before the object
    // is.
    Director::instance().scheduler().unscheduleAllForOwner(this);
    if (m_touchRegistered) Director::instance().touchDispatcher().removeDelegate(this);
    // The close button, the list and the label hang on the panel and leave the scene with it.
    for (Node* n : {static_cast<Node*>(m_backdrop.get()), static_cast<Node*>(m_panel.get())})
        if (n && n->getParent()) n->removeFromParentAndCleanup(true);
}

bool MoreGame::isWebAddress(const std::string& address) {
    std::string lower;
    for (char c : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t scheme;
    if (lower.compare(0, 7, "http://") == 0) scheme = 7;
    else if (lower.compare(0, 8, "https://") == 0) scheme = 8;
    else return false;
    if (address.size() == scheme) return false;
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

std::string MoreGame::feedUrl() const {
    const std::string base = GetMoregameUrl();
    // The suffix starts with an ampersand, so the base address must already carry a query. An
    // empty base stays empty, which Preload() takes as no feed.
    return base.empty() ? std::string() : base + "&format=json";
}

// --- the feed --------------------------------------------------------------------------------

void MoreGame::Preload() {
    if (m_requesting) return;   // one feed request at a time
    // A request made now replaces a waiting retry, which would otherwise ask for the feed a second
    // time.
    if (!m_retryKey.empty()) Director::instance().scheduler().unschedule(this, m_retryKey);
    m_retryKey.clear();
    const std::string url = feedUrl();
    if (url.empty()) {
        log("more games: no feed address is set; the catalogue stays empty");
        return;
    }
    log("Begin loading http...");
    // Set before the request goes out, because the answer clears it; set afterwards, it would stay
    // true if the answer came straight away.
    m_requesting = true;
    RefPtr<MoreGame> keep(this);
    HttpClient::instance().get(url, [keep](const HttpResponse& r) { keep->HttpGetResponseCallback(r); }, {},
                               kMaxFeedBytes);
}

// The waits double from the first delay up to kLongestRetryDelay, and a successful answer sets
// them back to the first.
void MoreGame::retryLater() {
    const float delay = m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetryDelay);
    log("more games: the feed is asked for again in %g s", static_cast<double>(delay));
    // A key of its own for each wait: the one that just fired may still be on its way out.
    m_retryKey = "moregames.feedRetry." + std::to_string(++m_retries);
    Director::instance().scheduler().schedule([this](float) { Preload(); }, this, m_retryKey, delay, 0);
}

void MoreGame::HttpGetResponseCallback(const HttpResponse& response) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared before anything else, since the retry goes through Preload(), which turns back while
    // a request is marked as running.
    m_requesting = false;
    // The catalogue is built once; an answer that comes after that is dropped.
    if (m_loaded) return;
    if (!response.success) {
        log("more games: feed request failed: %s", response.error.c_str());
        retryLater();
        return;
    }
    m_retryDelay = kFirstRetryDelay;
    handleFeed(response);
}

// An answer that is not valid JSON or has no usable app still counts as loaded and leads to the
// "Coming Soon" label. Only a failed request is tried again.
void MoreGame::handleFeed(const HttpResponse& response) {
    log("Complete loading http...");
    const std::string body = response.bodyText();
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested document cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    // Points into the parsed document, so it may be used only while that document lives.
    const rapidjson::Value* apps = nullptr;
    if (!doc.HasParseError() && doc.IsObject()) {
        auto it = doc.FindMember("apps");
        if (it != doc.MemberEnd() && it->value.IsArray()) apps = &it->value;
    } else {
        log("GetMoreGame Fail");
        log("url %s\n", shown(response.url).c_str());
        log("is %s\n", shown(body).c_str());
    }

    buildFrame();

    // The apps the list can show: each needs its four texts.
    struct App { std::string name, url, click, icon; };
    std::vector<App> good;
    if (apps) {
        for (rapidjson::SizeType i = 0; i < apps->Size(); ++i) {
            const rapidjson::Value& a = (*apps)[i];
            // Holds the first thing found lacking. For a value that is not an object it is set at
            // once, which skips the member lookup below, as that needs an object.
            const char* missing = a.IsObject() ? nullptr : "an object";
            std::string texts[4];
            for (int k = 0; k < 4 && !missing; ++k) {
                auto m = a.FindMember(kTexts[k]);
                // An empty text is accepted; only an absent member or one of another type rules
                // the app out.
                if (m == a.MemberEnd() || !m->value.IsString()) missing = kTexts[k];
                else texts[k].assign(m->value.GetString(), m->value.GetStringLength());
            }
            if (missing) {
                log("more games: app %u of the feed skipped: it has no \"%s\"", static_cast<unsigned>(i), missing);
                continue;
            }
            good.push_back(App{texts[0], texts[1], texts[2], texts[3]});
        }
    }

    if (!good.empty() && m_panel) {
        const Size panel = m_panel->getContentSize();
        // Leaves 40 units free on each side of the list.
        const Size listSize(panel.width - 80, panel.height - 80);
        m_list = MoreGameContentView::create(listSize);
        m_list->setContainerSize(listSize);
        float height = 0;
        for (std::size_t i = 0; i < good.size(); ++i) {
            RefPtr<MoregameEntry> entry(new MoregameEntry());
            // The smart pointer holds its own reference, so the one that came with new is given
            // back here.
            entry->release();
            height += entry->InitMoregameEntry(this, m_list->getContainer(), static_cast<int>(i), good[i].name,
                                               good[i].url, good[i].click);
            m_entries.push_back(entry);
        }
        const float shownHeight = m_list->getViewSize().height * m_list->getScaleY();
        // A list shorter than the visible part is stretched to it. With 600 visible, rows adding
        // up to 450 give a height of 600 and nothing to scroll, while 1500 leaves a scroll range
        // of 900.
        if (height < shownHeight) height = shownHeight;
        m_listHeight = height;
        // Needs a second pass, because placing a row takes the total height, known only after all
        // rows have been set up.
        for (std::size_t i = 0; i < good.size(); ++i) {
            m_entries[i]->ResetPosition(height);
            m_entries[i]->LoadIcon(good[i].icon, height);
        }
        m_list->setMaxScrollOffset(height - shownHeight);
    } else {
        const Size box = m_panel ? Size(m_panel->getContentSize().width * m_panel->getScaleX(),
                                        m_panel->getContentSize().height * m_panel->getScaleY())
                                 : Size(600, 800);
        m_comingSoon = Label::create("Coming Soon...", "Helvetica-Bold", 48, box, TextHAlignment::Center,
                                     TextVAlignment::Center);
        if (m_comingSoon) m_comingSoon->setColor(Color3B(255, 255, 255));
        // There are no icons to wait for, so the catalogue is ready at once and testReady() below
        // has nothing left to do.
        m_ready = true;
        log("more games: ready (no apps)");
    }

    if (!m_touchRegistered) {
        // The registration lasts until the destructor; while the catalogue is hidden,
        // onTouchBegan() turns touches down.
        Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
        m_touchRegistered = true;
    }
    // Set after all rows exist, because testReady() does nothing before it and so cannot judge a
    // half-built list.
    m_loaded = true;
    testReady();
}

// Must run before the rows are built, since handleFeed() takes the list size from the panel. A
// missing panel picture means that Show() can only put up its message.
void MoreGame::buildFrame() {
    m_backdrop = ColorLayer::create(Color4B(0, 0, 0, 128));
    m_close = Sprite::create("moregames/close.png");
    m_panel = Sprite::create("moregames/ipad/bg.png");
    if (!m_panel) log("more games: no panel picture; the catalogue cannot be shown");
}

// One entry that is not ready holds the whole catalogue back, so this has to be asked again as
// entries finish.
void MoreGame::testReady() {
    if (m_ready || !m_loaded) return;
    for (const auto& e : m_entries)
        if (!e->isReady()) return;
    m_ready = true;
    log("more games: ready (%zu apps)", m_entries.size());
}

// --- showing ---------------------------------------------------------------------------------

void MoreGame::forgetStaleShowing() {
    // The scene the catalogue was shown on went away without closing it.
    if (m_shown && !(m_panel && m_panel->isRunning())) {
        // Each node is taken off its old parent, because Show() adds the backdrop, panel and close
        // button without checking for one.
        if (m_panel && m_panel->getParent()) m_panel->removeFromParentAndCleanup(true);
        if (m_backdrop && m_backdrop->getParent()) m_backdrop->removeFromParentAndCleanup(true);
        if (m_close && m_close->getParent()) m_close->removeFromParentAndCleanup(true);
        if (m_list && m_list->getParent()) m_list->removeFromParentAndCleanup(true);
        if (m_comingSoon && m_comingSoon->getParent()) m_comingSoon->removeFromParentAndCleanup(true);
        m_shown = false;
        // If the scene went away during the closing animation, the step that clears this flag may
        // not have run, and close() and click() would stay blocked.
        m_closing = false;
    }
}

void MoreGame::Show() {
    forgetStaleShowing();
    if (m_shown) return;
    if (!m_ready || !m_panel || !m_parent) {
        if (m_ready && !m_parent) log("more games: no node to show the catalogue on");
        // Opening the catalogue too early also starts the download, unless a request is already
        // running; the user gets the message and has to try again.
        if (!m_ready) Preload();
        Utils::sharedUtils()->messageBox("More Games", "Downloading More Games! Please try again later.", "Ok", 0);
        return;
    }
    const Size parent = m_parent->getContentSize();
    m_panel->setPosition(parent.width / 2, parent.height / 2);
    const Size panel = m_panel->getContentSize();
    if (m_list) {
        // The container is as tall as the entries were laid out for: a short list starts at the top.
        m_list->setContainerSize(Size(m_list->getViewSize().width, m_listHeight));
        m_list->setPosition(panel.width / 2, panel.height / 2);
        if (!m_list->getParent()) m_panel->addChild(m_list.get(), kListZ, kListTag);
        // Comes after the container has its full height and the list is in place, so each showing
        // starts at the first row.
        m_list->setContentOffsetToTop();
    } else if (m_comingSoon) {
        m_comingSoon->setPosition(panel.width / 2, panel.height / 2);
        if (!m_comingSoon->getParent()) m_panel->addChild(m_comingSoon.get(), kComingSoonZ, kComingSoonTag);
    }
    const Size visible = Director::instance().getVisibleSize();
    // Twice the visible size in both directions, so the dimming reaches beyond the parent's own
    // area.
    m_backdrop->setContentSize(Size(visible.width * 2, visible.height * 2));
    m_backdrop->setVisible(true);
    m_parent->addChild(m_backdrop.get(), kBackdropZ, kBackdropTag);
    m_parent->addChild(m_panel.get(), kPanelZ, kPanelTag);
    m_shown = true;
    m_closing = false;
    if (m_close) {
        // The position is in the panel's coordinates, so the button grows with the panel in the
        // opening animation.
        m_close->setPosition(20, 725);
        m_panel->addChild(m_close.get(), kCloseZ, kCloseTag);
    }
    // Stops what an earlier showing may have left running, so that the panel springs from half to
    // full size under one animation alone.
    m_panel->stopAllActions();
    m_panel->setScale(0.5f);
    m_panel->runAction(EaseElasticOut::create(ScaleTo::create(0.6f, 1.0f), 0.5f));
}

void MoreGame::close() {
    if (m_closing) return;
    // Blocks a second close and clicks on rows during the 0.2 s in which the button bounces.
    m_closing = true;
    RefPtr<MoreGame> keep(this);
    // Takes the parts off the panel before the panel itself, leaving all nodes without a parent as
    // Show() expects. The captured reference keeps the catalogue alive until this has run.
    auto finish = [keep]() {
        MoreGame* self = keep.get();
        if (self->m_close) self->m_close->removeFromParentAndCleanup(true);
        if (self->m_comingSoon) self->m_comingSoon->removeFromParentAndCleanup(true);
        if (self->m_list) self->m_list->removeFromParentAndCleanup(true);
        if (self->m_backdrop) self->m_backdrop->removeFromParentAndCleanup(true);
        if (self->m_panel) self->m_panel->removeFromParentAndCleanup(true);
        self->m_shown = false;
        self->m_closing = false;
    };
    // Without a button picture there is nothing to animate, so the catalogue goes away at once.
    if (!m_close) {
        finish();
        return;
    }
    const float s = m_close->getScale();
    // The press is played on the panel, which stays while the button is taken off.
    m_close->runAction(Sequence::create({ScaleTo::create(0.1f, s * 1.2f), ScaleTo::create(0.1f, s),
                                         CallFunc::create(finish)}));
}

// --- touches ---------------------------------------------------------------------------------

bool MoreGame::nodeContains(Node* node, const Vec2& p) const {
    if (!node || !node->getParent() || !node->isRunning()) return false;
    // A bounding box is given in the parent's coordinates, so the touch point is converted to the
    // parent's space and not to the node's own.
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(p));
}

bool MoreGame::listContains(const Vec2& p) const { return m_list && nodeContains(m_list.get(), p); }

MoregameEntry* MoreGame::entryWithBackgroundAt(const Vec2& p) const {
    if (!listContains(p)) return nullptr;   // rows scrolled out of the list are not there to touch
    for (const auto& e : m_entries)
        if (e->backgroundContains(p)) return e.get();
    return nullptr;
}

void MoreGame::undarkenAll() {
    for (const auto& e : m_entries) e->SetDarkenEnable(false);
}

bool MoreGame::onTouchBegan(Touch* touch) {
    forgetStaleShowing();
    // A touch is taken whenever the catalogue is shown, even beside the panel, so that the
    // registration with swallowing keeps it from the scene beneath.
    if (!m_shown) return false;
    m_touchTime = 0;
    m_listHasTouch = false;
    if (m_list && m_list->getParent()) {
        const Vec2 p = touch->getLocation();
        if (MoregameEntry* e = entryWithBackgroundAt(p)) e->SetDarkenEnable(true);
        // Dragging is allowed only if the finger came down inside the list; the result of the next
        // call decides whether later moves reach it.
        m_list->setDragable(listContains(p));
        m_listHasTouch = m_list->onTouchBegan(touch);
    }
    return true;
}

void MoreGame::onTouchMoved(Touch* touch) {
    if (!m_list || !m_listHasTouch) return;
    // The dark row follows the finger. Over a gap between rows nothing changes, so the last row
    // stays dark until the touch ends.
    if (MoregameEntry* e = entryWithBackgroundAt(touch->getLocation())) {
        undarkenAll();
        e->SetDarkenEnable(true);
    }
    // Time is counted as one frame interval per touch event, not read from a clock: at 1/60 s,
    // three moves and the end make 4/60, about 0.067 s.
    m_touchTime += static_cast<float>(Director::instance().getAnimationInterval());
    m_list->onTouchMoved(touch, m_touchTime);
}

void MoreGame::onTouchEnded(Touch* touch) {
    // Keeps the object alive to the end of this method, even if something called from here drops
    // the last other reference.
    RefPtr<MoreGame> keep(this);
    if (m_list && m_listHasTouch) {
        m_touchTime += static_cast<float>(Director::instance().getAnimationInterval());
        m_list->onTouchEnded(touch, m_touchTime);
    }
    m_listHasTouch = false;
    // The list gets the end of the touch first, then the click is judged by the point where the
    // finger lifts.
    click(touch);
    undarkenAll();
}

void MoreGame::onTouchCancelled(Touch* touch) {
    RefPtr<MoreGame> keep(this);
    if (m_list && m_listHasTouch) {
        m_touchTime += static_cast<float>(Director::instance().getAnimationInterval());
        m_list->onTouchCancelled(touch, m_touchTime);
    }
    m_listHasTouch = false;
    // A cancelled touch was not a press: nothing opens and nothing closes.
    undarkenAll();
}

void MoreGame::click(Touch* touch) {
    if (!m_shown || m_closing) return;
    const Vec2 p = touch->getLocation();
    // Tested before the list, because the close button need not lie inside it.
    if (nodeContains(m_close.get(), p)) {
        close();
        return;
    }
    // A button on a row that is scrolled out of view still has a position, so touches outside the
    // list must be turned away here.
    if (!listContains(p)) return;
    for (const auto& e : m_entries) {
        if (!e->buttonContains(p)) continue;
        Sprite* button = e->button();
        // A second tap while the button still bounces does not open the store twice.
        if (button->numberOfRunningActions() > 0) return;
        const float s = button->getScale();
        // The call-backs hold this reference, so the entry is still there when the gate is passed,
        // possibly long after the tap.
        RefPtr<MoregameEntry> entry = e;
        // The bounce takes 0.2 s, and the gate opens only after it.
        button->runAction(Sequence::create({ScaleTo::create(0.1f, s * 1.2f), ScaleTo::create(0.1f, s),
                                            CallFunc::create([this, entry] {
                                                // The store opens and the click is reported only past the grown-ups' gate.
                                                ParentalGate::guard(m_parent, "the store of \"" + entry->name() + "\"",
                                                                    [entry] { entry->OnClick(); });
                                            })}));
        return;
    }
}
