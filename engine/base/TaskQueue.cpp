/*
 * Collects tasks under a mutex and runs them in posting order on the thread that calls runPending.
 */
#include "engine/base/TaskQueue.h"

namespace engine {

TaskQueue& TaskQueue::engineThread() {
    static TaskQueue queue;
    return queue;
}

void TaskQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

bool TaskQueue::empty() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.empty();
}

int TaskQueue::runPending() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tasks.empty()) return 0;
        // Swapping lets tasks run unlocked, so one may post another, which waits for the next
        // call.
        m_running.swap(m_tasks);
    }
    int n = 0;
    for (auto& task : m_running) { task(); ++n; }
    m_running.clear();
    return n;
}

} // namespace engine
