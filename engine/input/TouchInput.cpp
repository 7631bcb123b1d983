/*
 * Keeps the table of fingers that are down and turns raw events into dispatcher phases. An id
 * enters the table in down() and leaves it in up() or cancel() before delegates are told, so
 * isDown() is already false in their end callbacks.
 */
#include "engine/input/TouchInput.h"

#include "engine/director/Director.h"

namespace engine {

TouchInput& TouchInput::instance() {
    static TouchInput* input = new TouchInput();
    return *input;
}

Touch* TouchInput::touch(int id) const {
    auto it = m_touches.find(id);
    return it == m_touches.end() ? nullptr : it->second.get();
}

void TouchInput::down(int id, Vec2 location) {
    hover(location);
    if (isDown(id)) up(id, location);   // a lost up: finish the old touch first
    RefPtr<Touch> t(new Touch(id, location));
    t->release();   // the RefPtr holds the only reference
    m_touches[id] = t;
    Director::instance().touchDispatcher().touchesBegan({t.get()});
}

void TouchInput::move(int id, Vec2 location) {
    hover(location);
    Touch* t = touch(id);
    // A move for an id that is not down updates just the last location.
    if (!t) return;
    t->moveTo(location);
    Director::instance().touchDispatcher().touchesMoved({t});
}

void TouchInput::up(int id, Vec2 location) {
    hover(location);
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    RefPtr<Touch> t = it->second;
    m_touches.erase(it);
    // Lifting in place keeps the previous location: after a move from x = 10 to 14, getDelta()
    // still gives 4.
    if (t->getLocation() != location) t->moveTo(location);
    Director::instance().touchDispatcher().touchesEnded({t.get()});
}

void TouchInput::cancel(int id) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    RefPtr<Touch> t = it->second;
    m_touches.erase(it);
    Director::instance().touchDispatcher().touchesCancelled({t.get()});
}

void TouchInput::cancelAll() {
    while (!m_touches.empty()) cancel(m_touches.begin()->first);
}

} // namespace engine
