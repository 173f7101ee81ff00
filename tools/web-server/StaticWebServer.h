// A static web host on 127.0.0.1: GET and HEAD of the files under one
// folder, an index.html for a folder's address, and nothing else. A request
// names a file only through its path, never outside the folder: ".."
// segments, backslashes and control characters are refused, and a file is
// served only when its real path lies inside the folder. Each connection
// gets one reply and is closed; a bounded number are served at once, each
// on a thread of its own, and every request leaves a line in the log.
#pragma once

#include "platform/base/LoopbackListener.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class CStaticWebServer {
public:
    using LogSink = std::function<void(const std::string&)>;

    CStaticWebServer(std::filesystem::path root, LogSink log = {});
    ~CStaticWebServer();
    CStaticWebServer(const CStaticWebServer&) = delete;
    CStaticWebServer& operator=(const CStaticWebServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); false when it cannot or
    // the folder does not exist.
    bool Start(int port = 0);
    void Stop();
    int Port() const { return m_listener.Port(); }

    // The file a request path names under the root, or nothing when the
    // path is refused or names no file there. Public for the tests.
    std::optional<std::filesystem::path> FileOf(std::string_view requestPath) const;

private:
    struct Answer;
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void AcceptLoop();
    void Serve(int fd);
    Answer AnswerRequest(const std::string& head) const;
    void Log(const std::string& line) const;

    std::filesystem::path m_root; // its real path
    LogSink m_log;
    platform::LoopbackListener m_listener;
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_serving { 0 };
    std::mutex m_lock;
    std::list<Connection> m_connections;
    std::thread m_acceptor;
};

// The media type the server sends for a file, by its extension; texts are GBK.
std::string ContentTypeOf(const std::filesystem::path& file);
