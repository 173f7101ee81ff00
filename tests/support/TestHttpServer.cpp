/*
 * Serves prepared replies by path over HTTP on a loopback port, and can break a reply off or stall
 * it midway. One thread accepts connections and gives each a thread of its own, which reads a
 * request, records it, copies the reply stored for its path and sends that. One lock guards the
 * replies, the records and the stall flag. Replies should be in place before the client asks,
 * since an unknown path gets a 404.
 */
#include "tests/support/TestHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The polling loops look at m_stopping once per slice, so this bounds how long they hold up the
// destructor.
constexpr int kPollSliceMs = 20;
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr auto kRequestTimeout = std::chrono::seconds(5);
// A stalled reply gives up by itself, so a test that forgets to release it
// still ends.
constexpr auto kLongestStall = std::chrono::seconds(60);

bool SendAll(int fd, const char* data, std::size_t size)
{
    // send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
    // turns a client that has gone into a false result instead of a SIGPIPE that would end the
    // test program.
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::string StatusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The Content-Length of a request head; 0 when it has none.
std::size_t ContentLength(const std::string& head)
{
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The leading line break makes the name match only at the start of a header line. The pattern
    // is 2 + 14 + 1 = 17 characters long, hence the 17 below; strtoul skips the blank after the
    // colon and gives 0 when no number follows.
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    return static_cast<std::size_t>(std::strtoul(lower.c_str() + at + 17, nullptr, 10));
}

} // namespace

TestHttpServer::Reply TestHttpServer::Reply::Html(std::string body)
{
    Reply reply;
    reply.body = std::move(body);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::Ok(std::string body)
{
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::WithStatus(int status, std::string body)
{
    Reply reply = Ok(std::move(body));
    reply.status = status;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::Unsized(std::string body)
{
    Reply reply = Ok(std::move(body));
    // Without a length the client can tell the body's end only by the connection closing.
    reply.sendContentLength = false;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::ClosedAfter(std::string body, std::size_t bytesSent)
{
    Reply reply = Ok(std::move(body));
    // A Content-Length still counts the whole body: with 10 bytes and bytesSent 4, the head says
    // 10 and 4 arrive.
    reply.ending = Ending::CloseMidBody;
    reply.bodyBytesSent = bytesSent;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::StalledAfter(std::string body, std::size_t bytesSent)
{
    Reply reply = ClosedAfter(std::move(body), bytesSent);
    reply.ending = Ending::StallMidBody;
    return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::Raw(std::string bytes)
{
    Reply reply;
    // Sent exactly as given, with no head added; the other fields are then not looked at.
    reply.raw = std::move(bytes);
    return reply;
}

TestHttpServer::TestHttpServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run for an object whose constructor throws, so the socket is
        // closed here.
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("the test HTTP server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    // Set before the stalls are released, so that a stalled connection wakes, sees the stop and
    // leaves the rest of its body unsent.
    m_stopping = true;
    {
        // Changing the flag under the lock keeps the wake-up from falling between a waiter's check
        // of it and its sleep.
        std::lock_guard lock(m_lock);
        m_stallsReleased = true;
    }
    m_released.notify_all();
    m_acceptor.join();
    // No new connection threads start once the acceptor has ended.
    for (std::thread& connection : m_connections)
        connection.join();
    ::close(m_listener);
}

std::string TestHttpServer::HostAndPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void TestHttpServer::Serve(const std::string& path, Reply reply)
{
    // Replaces an earlier reply for the path; a connection that has already copied the old one
    // still sends that.
    std::lock_guard lock(m_lock);
    m_replies[path] = std::move(reply);
}

void TestHttpServer::ReleaseStalls()
{
    {
        std::lock_guard lock(m_lock);
        // The release lasts: stalls that begin later find the flag set and do not wait.
        m_stallsReleased = true;
    }
    m_released.notify_all();
}

std::vector<std::string> TestHttpServer::Requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

std::vector<std::string> TestHttpServer::RequestBodies() const
{
    std::lock_guard lock(m_lock);
    return m_bodies;
}

void TestHttpServer::AcceptLoop()
{
    while (!m_stopping) {
        pollfd watched { m_listener, POLLIN, 0 };
        if (::poll(&watched, 1, kPollSliceMs) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_lock);
        // The lambda owns the descriptor, so ServeConnection can return from any point without
        // closing it. Finished threads stay in the list until the destructor joins them.
        m_connections.emplace_back([this, fd] {
            ServeConnection(fd);
            ::close(fd);
        });
    }
}

bool TestHttpServer::WaitForRelease()
{
    std::unique_lock lock(m_lock);
    // False when the time runs out or the server is stopping. The wait gives up the lock, so other
    // connections are served meanwhile.
    return m_released.wait_for(lock, kLongestStall, [this] { return m_stallsReleased; }) && !m_stopping;
}

bool TestHttpServer::ReceiveUntil(int fd, std::string& received, const std::function<bool()>& enough,
    std::chrono::steady_clock::time_point deadline) const
{
    // The condition is tested before any wait, so a body that arrived together with its head needs
    // no further read.
    while (!enough()) {
        if (m_stopping || received.size() > kMaxRequestBytes || std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd watched { fd, POLLIN, 0 };
        if (::poll(&watched, 1, kPollSliceMs) <= 0)
            continue;
        char buffer[1024];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void TestHttpServer::ServeConnection(int fd)
{
    std::string request;
    // One deadline covers head and body together.
    const auto deadline = std::chrono::steady_clock::now() + kRequestTimeout;
    if (!ReceiveUntil(
            fd, request, [&] { return request.find("\r\n\r\n") != std::string::npos; }, deadline))
        return;
    const std::size_t headEnd = request.find("\r\n\r\n");
    // Bytes read past the blank line are already the start of the body.
    std::string body = request.substr(headEnd + 4);
    request.resize(headEnd);
    // A larger claimed length is cut to the limit. ReceiveUntil gives up only above that limit, so
    // a body of exactly that many bytes still passes.
    const std::size_t bodyLength = std::min(ContentLength(request), kMaxRequestBytes);
    if (!ReceiveUntil(
            fd, body, [&] { return body.size() >= bodyLength; }, deadline))
        return;
    body.resize(bodyLength);

    // "GET <path> HTTP/1.0"
    const std::size_t pathStart = request.find(' ');
    // For "GET /a HTTP/1.0" the blanks are at 3 and 6, so the path is the 6 - 3 - 1 = 2 characters
    // from 4, "/a". A query string stays part of the path and must match the key given to Serve.
    const std::size_t pathEnd = request.find(' ', pathStart + 1);
    const std::string path = pathStart == std::string::npos || pathEnd == std::string::npos
        ? std::string()
        : request.substr(pathStart + 1, pathEnd - pathStart - 1);
    Reply reply;
    {
        // Head and body are added under one lock, so the same index in both lists means the same
        // request. The reply is copied so that sending or stalling does not hold the lock.
        std::lock_guard lock(m_lock);
        m_requests.push_back(request);
        m_bodies.push_back(body);
        const auto it = m_replies.find(path);
        if (it != m_replies.end())
            reply = it->second;
        else
            reply = Reply::WithStatus(404, "<html>not found</html>");
    }

    if (reply.raw) {
        SendAll(fd, reply.raw->data(), reply.raw->size());
        return;
    }
    std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " " + StatusText(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    if (reply.sendContentLength)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "\r\n";
    if (!SendAll(fd, head.data(), head.size()))
        return;
    if (reply.ending == Reply::Ending::Whole) {
        SendAll(fd, reply.body.data(), reply.body.size());
        return;
    }
    // A count beyond the body's size means the whole body.
    const std::size_t first = std::min(reply.bodyBytesSent, reply.body.size());
    if (!SendAll(fd, reply.body.data(), first) || reply.ending == Reply::Ending::CloseMidBody)
        return;
    // After a release the rest follows from where the first part ended; otherwise the connection
    // closes with the body cut short.
    if (WaitForRelease())
        SendAll(fd, reply.body.data() + first, reply.body.size() - first);
}

} // namespace testing_support
