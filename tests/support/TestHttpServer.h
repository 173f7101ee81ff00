// A small HTTP server on 127.0.0.1 (a port of its own) for the tests of the
// client's downloads. It answers each path with the reply set for it, and
// 404 for any other; a reply can carry another status, end the connection in
// the middle of its body, or hold the connection open after part of it
// until released. Every connection is served on a thread of its own, and
// the server stops them all when it goes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class TestHttpServer {
public:
    struct Reply {
        enum class Ending {
            Whole, // the whole body, then the connection closes
            CloseMidBody, // only the first bodyBytesSent bytes, then close
            StallMidBody, // the first bodyBytesSent bytes, then nothing until released
        };

        int status = 200;
        std::string body;
        Ending ending = Ending::Whole;
        std::size_t bodyBytesSent = 0;
        bool sendContentLength = true;
        std::string contentType = "text/plain";
        // Sent as it stands in place of a status line, head and body, when set.
        std::optional<std::string> raw;

        static Reply Ok(std::string body);
        static Reply WithStatus(int status, std::string body);
        // Without Content-Length: the body ends with the connection.
        static Reply Unsized(std::string body);
        static Reply ClosedAfter(std::string body, std::size_t bytesSent);
        static Reply StalledAfter(std::string body, std::size_t bytesSent);
        static Reply Raw(std::string bytes);
        static Reply Html(std::string body);
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void Serve(const std::string& path, Reply reply);
    void Serve(const std::string& path, std::string body) { Serve(path, Reply::Ok(std::move(body))); }

    std::uint16_t Port() const { return m_port; }
    // "127.0.0.1:<port>": the notice host's form.
    std::string HostAndPort() const;

    // Lets every stalled reply send the rest of its body.
    void ReleaseStalls();
    // The request heads received so far, in order.
    std::vector<std::string> Requests() const;
    // The bodies those requests carried (Content-Length bytes; empty for none), in the same order.
    std::vector<std::string> RequestBodies() const;

private:
    void AcceptLoop();
    void ServeConnection(int fd);
    // Appends what the peer sends until enough holds; false when the peer
    // closes, the server stops, too much arrives or the deadline passes.
    bool ReceiveUntil(int fd, std::string& received, const std::function<bool()>& enough,
        std::chrono::steady_clock::time_point deadline) const;
    bool WaitForRelease();

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping { false };
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    bool m_stallsReleased = false;
    std::map<std::string, Reply> m_replies;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_bodies;
    std::list<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace testing_support
