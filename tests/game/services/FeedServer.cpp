/*
 * Serves canned answers on the loopback address from two listeners: an HTTP server that looks each
 * path up in a table of routes, and a bare socket that cuts its connections with a reset. Each
 * runs on its own thread, started by the constructor and joined by the destructor. Requests are
 * handled on worker threads while the test changes routes and reads the log, so one mutex guards
 * the routes, the log and the stop flag. A route that is to be reset is redirected from the first
 * listener to the second.
 */
#include "FeedServer.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <iterator>

#include "support/Harness.h"

namespace mgtest {


// A fixture that cannot be opened gives an empty string, not an error.
std::string pngFixture(const std::string& name) {
    std::ifstream in(mbtest::fixture("render/" + name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

FeedServer::FeedServer() : m_server(std::make_unique<httplib::Server>()) {
    // One request a connection: nothing lingers in keep-alive when the server stops.
    m_server->set_keep_alive_max_count(1);
    // Enough workers for a whole feed's icons at once, and the stalled answers besides.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(48); };
    // One pattern catches all paths and handle() does the routing, so routes can change while the
    // server runs.
    m_server->Get(".*", [this](const httplib::Request& q, httplib::Response& r) {
        std::string query;
        // httplib keeps parameters decoded and sorted by key, so "/feed?id=demo&format=json" is
        // written down as "/feed?format=json&id=demo".
        for (const auto& p : q.params) query += (query.empty() ? "" : "&") + p.first + "=" + p.second;
        handle(q.path, query, &r);
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop() that comes before the listening loop has started is lost and the loop then runs
    // for ever: the server only counts as started once it is listening.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    m_resetFd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system pick a free one; getsockname() then reads it
    // back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(m_resetFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(m_resetFd, 16) == 0 &&
        getsockname(m_resetFd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        m_resetPort = ntohs(addr.sin_port);
    // Started only after listen(), since accept() on a socket that is not listening fails and
    // would end the loop at once.
    m_resetThread = std::thread([this] { resetLoop(); });
}

FeedServer::~FeedServer() {
    {
        // Set under the lock, so a stalled handler cannot miss the notification between testing
        // the flag and going to sleep. Stalled answers hold worker threads, which must return
        // before the server's thread can be joined.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    ::shutdown(m_resetFd, SHUT_RDWR);   // wakes the reset loop's accept
    // Both threads are joined before the descriptor is closed, as the reset loop may still be
    // using it.
    m_thread.join();
    m_resetThread.join();
    ::close(m_resetFd);
}

void FeedServer::resetLoop() {
    for (;;) {
        int fd = ::accept(m_resetFd, nullptr, nullptr);
        if (fd < 0) return;
        char buf[4096];
        (void)::recv(fd, buf, sizeof buf, 0);   // the request
        linger l{1, 0};                          // close() now sends a reset
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd);
    }
}

std::string FeedServer::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

// Replaces the whole route, and so clears a fault set earlier: to make a path fail, call this
// first and fail() after it.
void FeedServer::serve(const std::string& path, const std::string& body, const std::string& type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = Route{body, type, Fault::None};
}

void FeedServer::fail(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The body and type are kept, which Truncated needs; a path not served before gets an empty
    // route.
    m_routes[path].fault = fault;
}

std::vector<std::string> FeedServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int FeedServer::count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const std::string& r : m_requests)
        if (r.substr(0, r.find('?')) == path) ++n;
    return n;
}

void FeedServer::handle(const std::string& path, const std::string& query, void* response) {
    httplib::Response& r = *static_cast<httplib::Response*>(response);
    Route route;
    bool known;
    {
        // The route is copied out under the lock, so neither a slow nor a stalled answer keeps the
        // test from the table.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(query.empty() ? path : path + "?" + query);
        auto it = m_routes.find(path);
        known = it != m_routes.end();
        if (known) route = it->second;
    }
    if (!known) {
        r.status = 404;
        r.set_content("no such page", "text/plain");
        return;
    }
    switch (route.fault) {
    case Fault::None:
        r.set_content(route.body, route.type.c_str());
        break;
    case Fault::Status500:
        r.status = 500;
        r.set_content("{\"apps\": []}", "application/json");   // a body that must not be taken
        break;
    case Fault::Reset: {
        // Answered by the server that resets its connections.
        r.status = 302;
        r.set_header("Location", "http://127.0.0.1:" + std::to_string(m_resetPort) + path);
        break;
    }
    case Fault::Truncated: {
        std::string half = route.body.substr(0, route.body.size() / 2);
        // A 1000-byte body is announced as 1100 bytes and only 500 are sent. The half is captured
        // by value because the provider runs after handle() has returned.
        r.set_content_provider(route.body.size() + 100, route.type.c_str(),
                               [half](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset == 0) sink.write(half.data(), half.size());
                                   return offset == 0;   // then the connection ends early
                               });
        break;
    }
    case Fault::Stall: {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waiting releases the mutex, so other requests go on being answered meanwhile.
        m_stopping.wait(lock, [this] { return m_stopped; });
        r.status = 503;
        break;
    }
    }
}

} // namespace mgtest
