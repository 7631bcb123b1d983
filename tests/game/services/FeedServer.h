#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class Server; }

namespace mgtest {

// A more-games feed and its icons on 127.0.0.1 (cpp-httplib, a free port), started
// and stopped with the object. Each path answers with what the test set for it, or
// fails in one of the ways a network fails. Every request is written down, path
// and query, in the order it came.
class FeedServer {
public:
    enum class Fault {
        None,
        Status500,   // "500 Internal Server Error" with a body
        Reset,       // the connection is reset (TCP RST) once the request is in
        Truncated,   // a Content-Length longer than the body sent
        Stall,       // no answer until the server stops
    };

    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;
    void serve(const std::string& path, const std::string& body, const std::string& type = "application/json");
    void fail(const std::string& path, Fault fault);
    // Every request so far ("/path?query").
    std::vector<std::string> requests() const;
    int count(const std::string& path) const;   // requests for `path`, whatever their query

private:
    struct Route {
        std::string body, type;
        Fault fault = Fault::None;
    };
    void handle(const std::string& path, const std::string& query, void* response);

    std::unique_ptr<httplib::Server> m_server;
    // cpp-httplib always ends a connection in order, so resets come from a plain listener
    // that reads the request and closes with SO_LINGER 0.
    int m_resetFd = -1;
    int m_port = 0, m_resetPort = 0;
    std::thread m_thread, m_resetThread;
    void resetLoop();
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::map<std::string, Route> m_routes;
    std::vector<std::string> m_requests;
};

// Small pictures for icons: PNG bytes of the test fixtures.
std::string pngFixture(const std::string& name);

} // namespace mgtest
