/*
 * Fetches web addresses on a worker thread and returns the results to the engine thread. get()
 * stores the callback under a new id and queues a job; run() performs it with libcurl and posts
 * the response, and deliver() looks the callback up by id and calls it. m_mutex guards the
 * callbacks, the job queue and the in-flight count shared by the two threads. The worker starts
 * with the first accepted request and is joined by stopWorker(). In lock-step mode the frame loop
 * also waits for the in-flight count to reach zero.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"

namespace engine {

namespace {

// One transfer on the worker thread.
struct Transfer {
    std::uint64_t id = 0;
    std::string url;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<unsigned char> body;
    std::size_t limit = 0;
    bool overLimit = false;
    char errorText[CURL_ERROR_SIZE] = {0};

    // The easy handle goes first because it still refers to the header list, and to errorText,
    // which is a member and outlives this body.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Subtracting avoids an overflow that adding the sizes could cause. With a limit of 10 and 8
    // bytes held, a block of 3 is refused because 3 > 2.
    if (n > t->limit - t->body.size()) { // body.size() never exceeds limit
        t->overLimit = true;
        return 0; // curl stops the transfer with a write error
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

long milliseconds(double seconds) {
    // Written as a negation so that NaN also gives 0. The cap below keeps the result within a
    // 32-bit long.
    if (!(seconds > 0)) return 0; // curl: 0 = its own default
    double ms = seconds * 1000.0;
    return ms > 2e9 ? 2000000000L : static_cast<long>(ms + 0.5);
}

// Address without its query and fragment, for log lines (they may carry keys).
std::string withoutQuery(const std::string& url) {
    size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut);
}

// A line break inside a header would end it early and start another line of the request.
bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::string overLimitText(std::size_t limit) {
    return "response body is larger than the limit of " + std::to_string(limit) + " bytes";
}

} // namespace

HttpClient& HttpClient::instance() {
    // Made after the task queue, so it is destroyed (and its worker joined)
    // before the queue goes away at exit.
    TaskQueue::engineThread();
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
    stopWorker();
    // At process exit the engine may be half torn down: callbacks still waiting
    // are neither run nor destroyed (what they hold may be gone already).
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_callbacks.empty()) {
        static auto* leftovers = new std::map<std::uint64_t, Callback>();
        leftovers->swap(m_callbacks);
    }
    curl_global_cleanup();
}

void HttpClient::setSettings(const Settings& settings) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
}

HttpClient::Settings HttpClient::settings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

// Includes refused requests and responses that are queued but not delivered, since an entry leaves
// m_callbacks just before its callback runs.
std::size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_callbacks.size();
}

void HttpClient::post(std::uint64_t id, std::shared_ptr<HttpResponse> response) {
    // The task carries the id, not the callback, so that shutdown() can drop the callback while
    // the task is still queued.
    TaskQueue::engineThread().post([id, response]() { instance().deliver(id, response); });
}

namespace {
std::atomic<bool> s_lockstep{false};
} // namespace

void HttpClient::setLockstep(bool on) { s_lockstep = on; }
bool HttpClient::lockstep() { return s_lockstep; }

void HttpClient::awaitResponsesIfLockstep() {
    if (s_lockstep) instance().awaitResponses();
}

// The wait releases the mutex, which lets the worker get into jobPosted(). With a longest time-out
// of 30 seconds it gives up after 32.
void HttpClient::awaitResponses() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_inFlight == 0) return;
    // curl gives up at the time-out; the grace covers a slow start of the worker.
    const double limit = m_longestTimeout + 2.0;
    if (!m_allPosted.wait_for(lock, std::chrono::duration<double>(limit), [this] { return m_inFlight == 0; }))
        log("HttpClient: %zu request(s) still unanswered after %.1f s; the frame goes on", m_inFlight, limit);
}

// Must follow post(): if the count reached zero first, the frame loop could drain the task queue
// before the response was in it. The longest time-out is kept until no request is in flight, so it
// may come from one that has already finished.
void HttpClient::jobPosted() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_inFlight > 0 && --m_inFlight == 0) {
        m_longestTimeout = 0;
        m_allPosted.notify_all();
    }
}

void HttpClient::get(const std::string& url, Callback callback, const std::vector<std::string>& headers) {
    get(url, std::move(callback), headers, 0);
}

void HttpClient::get(const std::string& url, Callback callback, const std::vector<std::string>& headers,
                     std::size_t maxBodyBytes) {
    std::uint64_t id;
    std::string refused;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = m_nextId++;
        // Stored before the job is queued, so that the entry exists by the time a response can
        // arrive.
        m_callbacks[id] = std::move(callback);
        if (!isWebAddress(url)) refused = "only http and https addresses are fetched";
        else if (hasLineBreak(url)) refused = "bad address";
        for (const auto& header : headers)
            if (hasLineBreak(header)) refused = "bad request header";
        if (refused.empty()) {
            Settings settings = m_settings;
            if (maxBodyBytes > 0) settings.maxBodyBytes = maxBodyBytes;
            // The job carries its own copy of the settings, so a later setSettings() does not
            // change it.
            m_queue.push_back(Job{id, url, headers, settings});
            ++m_inFlight;
            // A request without a time-out counts as 300 seconds, which keeps the lock-step wait
            // bounded.
            const double longest = settings.timeout > 0 ? settings.timeout : 300.0;
            if (longest > m_longestTimeout) m_longestTimeout = longest;
            if (!m_worker.joinable()) {
                m_stopping = false;
                // Created before the thread, because run() reads m_multi as soon as it starts.
                m_multi = curl_multi_init();
                m_worker = std::thread([this]() { run(); });
            }
        }
    }
    // A refusal takes the same posted route as a real response, so the callback never runs inside
    // get(). It is not counted in m_inFlight, hence no jobPosted() here.
    if (!refused.empty()) {
        auto response = std::make_shared<HttpResponse>();
        response->url = url;
        response->error = refused;
        post(id, std::move(response));
        return;
    }
    // Wakes the worker from curl_multi_poll(), where the new job could otherwise lie for up to a
    // second. A wake-up sent before the poll begins makes that next poll return at once.
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

void HttpClient::deliver(std::uint64_t id, const std::shared_ptr<HttpResponse>& response) {
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_callbacks.find(id);
        if (it == m_callbacks.end()) return; // dropped by shutdown()
        // Moved out and called after the lock is released, because the mutex is not recursive and
        // the callback may well call get() again.
        callback = std::move(it->second);
        m_callbacks.erase(it);
    }
    if (!response->success)
        log("HttpClient: GET %s failed: %s", withoutQuery(response->url).c_str(), response->error.c_str());
    if (callback) callback(*response);
}

void HttpClient::shutdown() {
    stopWorker();
    std::map<std::uint64_t, Callback> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_callbacks);
    }
    // `dropped` is destroyed here, on the caller's (engine) thread, unlocked.
}

void HttpClient::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // There is nothing to stop before the first accepted request or after an earlier stop.
        if (!m_worker.joinable()) return;
        m_stopping = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    // Joined without holding the mutex: the worker takes it at the top of its loop and in
    // jobPosted(), so holding it here would deadlock.
    m_worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    m_queue.clear();
    // Aborted jobs never reach jobPosted(), so the count is cleared here and any waiter is
    // released.
    m_inFlight = 0;
    m_longestTimeout = 0;
    m_allPosted.notify_all();
}

void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(m_multi);
    // Keyed by easy handle, since that is how curl names a finished transfer.
    std::map<CURL*, std::unique_ptr<Transfer>> running;

    // A completed transfer keeps its body whatever the status: a 404 gives success false, the
    // error "HTTP status 404" and the server's page. The limit is reported both when curl refuses
    // an announced size and when onBody() stops a body that grew too long.
    auto finish = [&](Transfer& t, CURLcode result) {
        auto response = std::make_shared<HttpResponse>();
        response->url = t.url;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response->statusCode);
        if (result == CURLE_OK) {
            response->body = std::move(t.body);
            response->success = response->statusCode >= 200 && response->statusCode < 300;
            if (!response->success) response->error = "HTTP status " + std::to_string(response->statusCode);
        } else if (t.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
            response->error = overLimitText(t.limit);
        } else {
            response->error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
        }
        post(t.id, std::move(response));
        jobPosted();
    };

    for (;;) {
        std::vector<Job> jobs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) break;
            // Takes the whole queue in one swap, so the curl setup below runs without blocking
            // get().
            jobs.swap(m_queue);
        }
        for (auto& job : jobs) {
            // Allocated on the heap because curl keeps pointers to the transfer and its error
            // buffer, which must not move when ownership passes to the map.
            auto t = std::make_unique<Transfer>();
            t->id = job.id;
            t->url = job.url;
            t->limit = job.settings.maxBodyBytes;
            t->easy = curl_easy_init();
            for (const auto& header : job.headers) t->headers = curl_slist_append(t->headers, header.c_str());
            CURL* e = t->easy;
            CURLcode setup = e ? CURLE_OK : CURLE_FAILED_INIT;
            // The first failure sticks and the remaining options are skipped. curl_easy_setopt()
            // is variadic, so values must already have the exact type the option expects, hence 1L
            // and the casts.
            auto set = [&](CURLoption option, auto value) {
                if (setup == CURLE_OK) setup = curl_easy_setopt(e, option, value);
            };
            set(CURLOPT_URL, t->url.c_str());
            set(CURLOPT_HTTPGET, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
            set(CURLOPT_PROTOCOLS_STR, "http,https");
            set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
            set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
            set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
            set(CURLOPT_FOLLOWLOCATION, job.settings.maxRedirects > 0 ? 1L : 0L);
            set(CURLOPT_MAXREDIRS, job.settings.maxRedirects);
            set(CURLOPT_SSL_VERIFYPEER, 1L);
            set(CURLOPT_SSL_VERIFYHOST, 2L);
            set(CURLOPT_NOSIGNAL, 1L);
            set(CURLOPT_CONNECTTIMEOUT_MS, milliseconds(job.settings.connectTimeout));
            set(CURLOPT_TIMEOUT_MS, milliseconds(job.settings.timeout));
            set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
            set(CURLOPT_USERAGENT, job.settings.userAgent.c_str());
            if (t->headers) set(CURLOPT_HTTPHEADER, t->headers);
            set(CURLOPT_WRITEFUNCTION, &onBody);
            set(CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
            set(CURLOPT_ERRORBUFFER, t->errorText);
            if (setup == CURLE_OK && curl_multi_add_handle(multi, e) != CURLM_OK) setup = CURLE_FAILED_INIT;
            if (setup != CURLE_OK) {
                // finish() queries the easy handle, so a request that never got one has its
                // response built by hand.
                if (e) finish(*t, setup);
                else {
                    auto response = std::make_shared<HttpResponse>();
                    response->url = t->url;
                    response->error = curl_easy_strerror(setup);
                    post(t->id, std::move(response));
                    jobPosted();
                }
                // The transfer was not added to the multi handle, so letting it go out of scope
                // frees it.
                continue;
            }
            running[e] = std::move(t);
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Handle and result are copied out first, because removing the handle invalidates the
            // message.
            CURL* e = msg->easy_handle;
            CURLcode result = msg->data.result;
            auto it = running.find(e);
            curl_multi_remove_handle(multi, e);
            if (it == running.end()) continue;
            finish(*it->second, result);
            running.erase(it);
        }
        // Sleeps until there is network activity, a curl timer is due or a wake-up arrives, and at
        // most one second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Stopping: abort what is left; nobody waits for these any more.
    for (auto& entry : running) curl_multi_remove_handle(multi, entry.first);
    // Frees the easy handles, already detached above, before stopWorker() cleans up the multi
    // handle.
    running.clear();
}

} // namespace engine
