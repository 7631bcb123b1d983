#pragma once
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpResponse.h"

namespace engine {

// Asynchronous HTTP GET. Requests run on one worker thread (libcurl's multi
// interface, so several run at once); every response comes back on the engine
// thread: it is posted to TaskQueue::engineThread() and the callback runs when
// the frame loop drains that queue. Callbacks are stored, called and destroyed
// on the engine thread only, so they may hold engine objects.
//
// Only http:// and https:// addresses are fetched (also after a redirect),
// redirects are limited, TLS certificates and host names are verified, and a
// body larger than the limit fails the request instead of being cut short.
class HttpClient {
public:
    struct Settings {
        double connectTimeout = 10.0;            // seconds to get a connection
        double timeout = 30.0;                   // seconds for the whole request
        std::size_t maxBodyBytes = 16u << 20;    // a longer body fails the request
        long maxRedirects = 5;
        std::string userAgent = "mommybaby";
    };
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient& instance();

    // Applies to requests started after the call.
    void setSettings(const Settings& settings);
    Settings settings() const;

    // Starts a GET and returns at once. `headers` are "Name: value" lines; one
    // with a line break in it fails the request. The callback runs once, on the
    // engine thread (never inside this call), unless shutdown() drops it first.
    void get(const std::string& url, Callback callback, const std::vector<std::string>& headers = {});
    // The same with a body limit of its own for this request (0: the settings' limit).
    void get(const std::string& url, Callback callback, const std::vector<std::string>& headers,
             std::size_t maxBodyBytes);

    // Lock-step delivery, for runs on virtual time that must repeat exactly (the
    // headless runner, tests): while it is on, the frame loop waits at the start of
    // every frame, in real time, until each request already started has its response
    // queued (at most the request's time-out and a little more, after which it goes
    // on and logs it), so every response is handed over at the first frame after its
    // request. Off by default: a window never waits for the network.
    static void setLockstep(bool on);
    static bool lockstep();
    // Called by the frame loop; does nothing unless lock-step delivery is on.
    static void awaitResponsesIfLockstep();

    // Requests whose callback has not run yet.
    std::size_t pendingCount() const;

    // Aborts the transfers in flight, joins the worker and drops the callbacks
    // that have not run (responses already queued for them are ignored). The
    // program calls it at exit; a later get() starts a new worker.
    void shutdown();

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Job {
        std::uint64_t id;
        std::string url;
        std::vector<std::string> headers;
        Settings settings;
    };

    void awaitResponses();
    void jobPosted();

    HttpClient();
    void run();
    void deliver(std::uint64_t id, const std::shared_ptr<HttpResponse>& response);
    void stopWorker();
    static void post(std::uint64_t id, std::shared_ptr<HttpResponse> response);

    mutable std::mutex m_mutex;
    Settings m_settings;
    std::uint64_t m_nextId = 1;
    std::map<std::uint64_t, Callback> m_callbacks; // engine thread's side
    std::vector<Job> m_queue;                        // handed to the worker
    std::size_t m_inFlight = 0;                      // handed to the worker, response not queued yet
    double m_longestTimeout = 0;                     // of the requests in flight
    std::condition_variable m_allPosted;
    bool m_stopping = false;
    void* m_multi = nullptr; // CURLM*, lives while the worker runs
    std::thread m_worker;
};

} // namespace engine
