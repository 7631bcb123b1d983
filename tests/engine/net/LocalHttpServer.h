#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for the client tests.
// Each connection gets one request and its own thread; a handler writes the
// raw reply, so a test can send any status, a chunked body, or wait before
// answering. Unknown paths get 404. The destructor stops it and joins every
// thread, waking handlers that wait.
class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;                           // without the query
        std::map<std::string, std::string> headers; // names in lower case
    };

    class Reply {
    public:
        Reply(int fd, LocalHttpServer& server) : m_fd(fd), m_server(server) {}
        bool write(const std::string& bytes); // false once the client is gone
        // A whole reply with Content-Length and "Connection: close".
        void send(int status, const std::string& body, const std::string& extraHeaders = "");
        // Waits until the server stops or `seconds` pass.
        void waitForStop(double seconds);

    private:
        int m_fd;
        LocalHttpServer& m_server;
    };

    using Handler = std::function<void(const Request&, Reply&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void route(const std::string& path, Handler handler);
    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const;
    int requestCount(const std::string& path) const;
    void stop();

    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static int closedPort();

private:
    void acceptLoop();
    void serve(int fd);

    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::map<std::string, Handler> m_routes;
    std::map<std::string, int> m_counts;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace testnet
