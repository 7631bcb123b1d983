/*
 * Shows, hides, flips or removes the node in one update that ignores t. These actions take no
 * settings, so one template builds them all without an init step.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* make() {
    auto* a = new T();
    a->autorelease();
    return a;
}
} // namespace

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }
void RemoveSelf::update(float) {
    // No member is read after this call, because the clean-up stops the node's actions, this one
    // included.
    if (m_target) m_target->removeFromParentAndCleanup(true);
}

} // namespace engine
