/*
 * Drives the process-wide HttpClient against a LocalHttpServer in the same process. The client
 * queues a finished request on TaskQueue::engineThread(), and its callback runs only when that
 * queue is drained, so the tests play the frame loop: they call get() and then run pending tasks
 * on their own thread. The fixture tightens the client's limits and adds the routes before a test,
 * then shuts down, drains and restores afterwards. Client and queue outlive the single test, so
 * this order keeps one test's work out of the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/net/HttpClient.h"

using engine::HttpClient;
using engine::HttpResponse;
using engine::TaskQueue;
using testnet::LocalHttpServer;
using Clock = std::chrono::steady_clock;

namespace {

HttpClient& client() { return HttpClient::instance(); }

// Drains the engine queue on this thread, as the frame loop does, until `done`.
bool drainUntil(const std::function<bool()>& done, double seconds = 10) {
    // Asks done() before looking at the deadline, so finished work counts even when time is up,
    // and a request that hangs ends in false instead of blocking the run.
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        TaskQueue::engineThread().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Fixture with a fresh server for each test and the shared client set to small limits. The server
// is already listening when SetUp adds the routes.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs tasks left over from earlier work, so they cannot fire in the middle of this test.
        TaskQueue::engineThread().runPending();
        m_saved = client().settings();
        // Starts from the saved settings, so the fields not set below keep their values. The
        // 1000-byte limit is the edge that /exact meets and /big passes by one byte.
        HttpClient::Settings s = m_saved;
        s.connectTimeout = 2;
        s.timeout = 5;
        s.maxBodyBytes = 1000;
        s.maxRedirects = 3;
        client().setSettings(s);

        using Req = LocalHttpServer::Request;
        using Rep = LocalHttpServer::Reply;
        server.route("/hello", [](const Req&, Rep& r) { r.send(200, "hello, world"); });
        server.route("/bytes", [](const Req&, Rep& r) {
            std::string all;
            for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
            r.send(200, all);
        });
        server.route("/echo", [](const Req& q, Rep& r) {
            // serve() stores header names in lower case, so X-Game has to be looked up as x-game.
            auto it = q.headers.find("x-game");
            r.send(200, q.method + " " + (it == q.headers.end() ? "-" : it->second));
        });
        server.route("/missing", [](const Req&, Rep& r) { r.send(404, "no such page"); });
        server.route("/slow", [](const Req&, Rep& r) {
            // Holds the reply for up to 10 s, twice the client's timeout of 5 s, but ends as soon
            // as the server stops, so TearDown does not sit out the wait.
            r.waitForStop(10);
            r.send(200, "late");
        });
        server.route("/exact", [](const Req&, Rep& r) { r.send(200, std::string(1000, 'x')); });
        server.route("/big", [](const Req&, Rep& r) { r.send(200, std::string(1001, 'x')); });
        server.route("/big-chunked", [](const Req&, Rep& r) {
            // No length up front: the limit can only be seen while reading.
            r.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            // Chunk sizes are in hexadecimal: 190 is 400 bytes. Two chunks make 800, within the
            // limit, and the third brings the body to 1200.
            for (int i = 0; i < 3; ++i) r.write("190\r\n" + std::string(400, 'y') + "\r\n");
            r.write("0\r\n\r\n");
        });
        server.route("/hop", [](const Req&, Rep& r) { r.send(302, "", "Location: /hello\r\n"); });
        server.route("/loop", [](const Req&, Rep& r) { r.send(302, "", "Location: /loop\r\n"); });
        server.route("/to-ftp", [](const Req&, Rep& r) {
            // The target port is a closed one, so nothing would answer there even if the client
            // did follow the redirect.
            r.send(302, "", "Location: ftp://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/x\r\n");
        });
    }

    void TearDown() override {
        // The client goes first, so no request is in flight when the server joins its threads. The
        // drain then clears what was already queued, and the settings are restored last, when
        // nothing uses the test's limits any more.
        client().shutdown();
        server.stop();
        TaskQueue::engineThread().runPending();
        client().setSettings(m_saved);
    }

    // One request, its callback run by draining the queue on this thread.
    HttpResponse fetch(const std::string& url, const std::vector<std::string>& headers = {}) {
        // Held by shared_ptr and captured by value, because fetch() can give up and return while
        // the request is still pending; a late callback would then write to dead locals.
        auto called = std::make_shared<int>(0);
        auto thread = std::make_shared<std::thread::id>();
        auto got = std::make_shared<HttpResponse>();
        client().get(
            url,
            [called, thread, got](const HttpResponse& r) {
                ++*called;
                *thread = std::this_thread::get_id();
                *got = r;
            },
            headers);
        // EXPECT rather than ASSERT: a fatal assertion can only return from a void function. After
        // a timeout the caller gets a default-constructed response.
        EXPECT_TRUE(drainUntil([&] { return *called > 0; })) << url;
        EXPECT_EQ(*called, 1);
        EXPECT_EQ(*thread, std::this_thread::get_id()) << "callback ran off the engine thread";
        return *got;
    }

    LocalHttpServer server;
    HttpClient::Settings m_saved;
};

TEST_F(HttpClientTest, SuccessfulRepliesCarryTheWholeBody) {
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> headers;
        std::string body;
    } cases[] = {
        {"text body", "/hello", {}, "hello, world"},
        {"binary body with NUL bytes", "/bytes", {}, allBytes},
        {"request header is sent", "/echo", {"X-Game: mommybaby"}, "GET mommybaby"},
        {"body exactly at the limit", "/exact", {}, std::string(1000, 'x')},
        {"redirect is followed", "/hop", {}, "hello, world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r = fetch(server.url(c.path), c.headers);
        EXPECT_TRUE(r.success) << r.error;
        EXPECT_EQ(r.statusCode, 200);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.bodyText(), c.body);
        // The url stays the one asked for: for the redirect row it is still /hop, not the /hello
        // that answered.
        EXPECT_EQ(r.url, server.url(c.path));
    }
}

TEST_F(HttpClientTest, FailuresAreReportedNotHidden) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/";
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::string> headers;
        double timeout;       // 0 = the fixture's
        // Rows with 0 fail before any reply arrives, so there is no HTTP status to report.
        long status;          // -1 = not checked
        std::string error;    // a part of the error text ("" = any non-empty text)
        std::string body;
    } cases[] = {
        {"error status keeps status and body", server.url("/missing"), {}, 0, 404, "HTTP status 404", "no such page"},
        {"slow reply past the timeout", server.url("/slow"), {}, 0.3, 0, "timed out", ""},
        {"declared body over the limit", server.url("/big"), {}, 0, -1, "larger than the limit of 1000 bytes", ""},
        {"chunked body over the limit", server.url("/big-chunked"), {}, 0, -1, "larger than the limit of 1000 bytes", ""},
        {"refused connection", refused, {}, 0, 0, "", ""},
        {"scheme other than http(s)", "file:///etc/hostname", {}, 0, 0, "only http and https", ""},
        {"redirect to another scheme", server.url("/to-ftp"), {}, 0, -1, "\"ftp\" not supported", ""},
        {"redirect loop", server.url("/loop"), {}, 0, -1, "redirects", ""},
        {"line break in a header", server.url("/echo"), {"X-Game: a\r\nX-Evil: b"}, 0, 0, "bad request header", ""},
    };
    const HttpClient::Settings base = client().settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from the fixture's settings; otherwise the 0.3 s timeout of the
        // slow row would carry over to the rows after it.
        HttpClient::Settings s = base;
        if (c.timeout > 0) s.timeout = c.timeout;
        client().setSettings(s);
        HttpResponse r = fetch(c.url, c.headers);
        EXPECT_FALSE(r.success);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        if (c.status >= 0) {
            EXPECT_EQ(r.statusCode, c.status);
        }
        // Only the error status keeps its body. For the bodies over the limit, the part already
        // read must not be handed on as if it were the reply.
        EXPECT_EQ(r.bodyText(), c.body);
    }
    // serve() counts a request before it runs the handler, so zero means that no request for this
    // path reached the server.
    EXPECT_EQ(server.requestCount("/echo"), 0) << "a header with a line break went out";
}

TEST_F(HttpClientTest, FailureIsLoggedWithoutTheQuery) {
    // Has to be in place before the request, since the failure is logged while fetch() runs.
    engine::LogCapture logs;
    HttpResponse r = fetch(server.url("/missing?key=s3cret"));
    EXPECT_EQ(r.statusCode, 404);
    // The logged address must end before the question mark, and the failure must be logged once.
    EXPECT_EQ(logs.count("HttpClient: GET " + server.url("/missing") + " failed: HTTP status 404"), 1);
    EXPECT_FALSE(logs.contains("s3cret"));
}

TEST_F(HttpClientTest, CallbackWaitsForTheEngineQueue) {
    int called = 0;
    client().get(server.url("/hello"), [&](const HttpResponse& r) {
        ++called;
        EXPECT_TRUE(r.success);
    });
    // The reply is queued by the worker, but nothing runs until the queue is drained here.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // Watches the queue without draining it: once it is no longer empty, the worker has posted the
    // result and the callback is still waiting.
    while (TaskQueue::engineThread().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(TaskQueue::engineThread().empty());
    // Gives a callback wrongly run on the worker's thread time to show up in the counter.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(called, 0);
    // A request counts as pending until its callback has run, not merely until its reply has come:
    // 1 here, 0 after the drain.
    EXPECT_EQ(client().pendingCount(), 1u);

    TaskQueue::engineThread().runPending();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(client().pendingCount(), 0u);
    TaskQueue::engineThread().runPending();
    EXPECT_EQ(called, 1);
}

TEST_F(HttpClientTest, SlowRequestDoesNotHoldOthersAndShutdownDropsIt) {
    auto token = std::make_shared<int>(0);
    // After the reset below, the callback stored in the client owns the only strong reference, so
    // held expires exactly when that callback is destroyed.
    std::weak_ptr<int> held = token;
    bool slowCalled = false;
    client().get(server.url("/slow"), [&slowCalled, token](const HttpResponse&) { slowCalled = true; });
    token.reset();

    // Finishes while /slow is still held back, so the requests cannot be taking turns. The one
    // left pending is the slow one.
    HttpResponse fast = fetch(server.url("/hello"));
    EXPECT_TRUE(fast.success);
    EXPECT_FALSE(slowCalled);
    EXPECT_EQ(client().pendingCount(), 1u);

    auto started = Clock::now();
    client().shutdown(); // the server is still holding /slow back
    // Three seconds is below both the client's 5 s timeout and the server's 10 s hold, so a
    // shutdown that waited for either would fail here.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 3.0) << "shutdown waited for the reply";
    EXPECT_TRUE(held.expired()) << "the dropped callback was not released";
    EXPECT_EQ(client().pendingCount(), 0u);
    // Shows that the shutdown left no task in the queue that would still call the dropped
    // callback.
    TaskQueue::engineThread().runPending();
    EXPECT_FALSE(slowCalled);

    // A request after the shutdown starts a new worker.
    EXPECT_TRUE(fetch(server.url("/hello")).success);
}

} // namespace
