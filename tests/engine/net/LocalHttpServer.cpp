/*
 * Runs the test server on one accepting thread plus a thread per connection. acceptLoop() passes
 * an accepted socket to serve(), which reads the request head, counts the path, runs the matching
 * handler with a Reply on that socket and closes it. m_mutex guards the routes, the counts and the
 * list of threads. stop() sets m_stopping, which the loops and waits watch, and then joins the
 * acceptor before the connections.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

namespace testnet {

namespace {
const char* reasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Makes a TCP socket bound to the loopback address and gives its port through the reference. The
// caller owns the descriptor; if bind fails it is closed here before the throw.
int boundSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}
} // namespace

bool LocalHttpServer::Reply::write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up, as after a timeout, into an error return; without it SIGPIPE would end the
        // test process.
        ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

void LocalHttpServer::Reply::send(int status, const std::string& body, const std::string& extraHeaders) {
    // extraHeaders must end each of its lines with CRLF, because only the blank line that closes
    // the head is added after it.
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) + "\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                       "Connection: close\r\n" + extraHeaders + "\r\n";
    write(head + body);
}

void LocalHttpServer::Reply::waitForStop(double seconds) {
    std::unique_lock<std::mutex> lock(m_server.m_mutex);
    // The predicate covers false wake-ups and a stop that came before the wait. The caller must
    // not hold m_mutex.
    m_server.m_stopped.wait_for(lock, std::chrono::duration<double>(seconds),
                                [this] { return m_server.m_stopping.load(); });
}

LocalHttpServer::LocalHttpServer() {
    m_listenFd = boundSocket(m_port);
    if (::listen(m_listenFd, 16) != 0) {
        ::close(m_listenFd);
        throw std::runtime_error("listen");
    }
    // Started last, when the socket is listening and the port is known, as the new thread uses the
    // socket at once.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() { stop(); }

int LocalHttpServer::closedPort() {
    int port = 0;
    int fd = boundSocket(port); // bound, never listening: connecting is refused
    ::close(fd);
    return port;
}

void LocalHttpServer::route(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(handler);
}

std::string LocalHttpServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

int LocalHttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_counts.find(path);
    return it == m_counts.end() ? 0 : it->second;
}

void LocalHttpServer::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first call goes on, so the destructor may follow an explicit stop(). Setting
        // the flag under the mutex keeps waitForStop() from testing it just before the change and
        // then missing the notification.
        if (m_stopping.exchange(true)) return;
    }
    m_stopped.notify_all();
    // With the acceptor gone, no connection can be added after the list is taken below.
    if (m_acceptor.joinable()) m_acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moved out so that the joins run without the mutex: serve() and waitForStop() need it to
        // finish, and holding it here would deadlock.
        connections.swap(m_connections);
    }
    for (auto& t : connections) t.join();
    ::close(m_listenFd);
}

void LocalHttpServer::acceptLoop() {
    while (!m_stopping) {
        pollfd p{m_listenFd, POLLIN, 0};
        // Waits in slices of 20 ms instead of blocking in accept(), so a stop is noticed soon.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(m_listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

void LocalHttpServer::serve(int fd) {
    std::string data;
    char buffer[4096];
    // Read the request head (a GET has no body).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The head may arrive in several pieces. Reading ends at the blank line, on a stop, after 5 s,
    // or when the client closes.
    while (data.find("\r\n\r\n") == std::string::npos && !m_stopping &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    size_t headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        ::close(fd);
        return;
    }
    Request request;
    size_t lineEnd = data.find("\r\n");
    std::string first = data.substr(0, lineEnd);
    // For "GET /missing?key=1 HTTP/1.1" the spaces are at 3 and 18, so the target is the 14
    // characters between them and the path is cut to "/missing". Without a question mark, find()
    // gives npos and the whole target is kept.
    size_t sp1 = first.find(' ');
    size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    std::string target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    request.path = target.substr(0, target.find('?'));
    size_t pos = lineEnd + 2;
    // headEnd is where the last header's own CRLF begins, so the search below succeeds for each
    // line. With no headers, pos starts past headEnd and the loop is skipped.
    while (pos < headEnd) {
        size_t end = data.find("\r\n", pos);
        std::string line = data.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // The cast matters: tolower() is undefined for negative char values.
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t v = line.find_first_not_of(' ', colon + 1);
            request.headers[name] = v == std::string::npos ? "" : line.substr(v);
        }
        pos = end + 2;
    }

    // Copied out and run after the lock is released, because a handler may call waitForStop(),
    // which locks the same mutex.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counts[request.path];
        auto it = m_routes.find(request.path);
        if (it != m_routes.end()) handler = it->second;
    }
    Reply reply(fd, *this);
    if (handler) handler(request, reply);
    else reply.send(404, "not found");
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

} // namespace testnet
