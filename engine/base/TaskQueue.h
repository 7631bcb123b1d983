#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the engine thread from any thread (HTTP replies, host
// callbacks). The frame loop runs everything queued once per frame, in order.
class TaskQueue {
public:
    static TaskQueue& engineThread();
    void post(std::function<void()> task);
    // Runs the tasks queued before the call; returns how many ran.
    int runPending();
    bool empty();

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    std::vector<std::function<void()>> m_running;
};

} // namespace engine
