/*
 * Turns HTTP requests into replies made from files under m_root. Start opens the listener and runs
 * AcceptLoop on one thread, which gives each accepted socket a thread running Serve. Serve
 * collects the request head, AnswerRequest and FileOf turn it into an Answer, and Serve sends and
 * logs that. The threads share m_stopping, the m_serving count and the list m_connections, which
 * m_lock guards. Stop joins them all, so it must run before these members go.
 */
#include "tools/web-server/StaticWebServer.h"

#include "platform/base/HexDigit.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Tested between reads of up to 2048 bytes, so a head can grow to 10240 bytes in memory before it
// is refused.
constexpr std::size_t kMaxHeadBytes = 8192;
constexpr int kMaxConnections = 32;
constexpr int kSocketTimeoutSeconds = 5;
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// The path's %XX escapes decoded; nothing for a broken escape.
std::optional<std::string> PercentDecoded(std::string_view path)
{
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        if (i + 2 >= path.size() || platform::HexDigitValue(path[i + 1]) < 0 || platform::HexDigitValue(path[i + 2]) < 0)
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. The result is not scanned again, so "%2541"
        // ends as "%41".
        decoded += static_cast<char>(platform::HexDigitValue(path[i + 1]) * 16 + platform::HexDigitValue(path[i + 2]));
        i += 2;
    }
    return decoded;
}

// At most that many bytes of a text from the wire, each control character a '?'.
std::string Printable(std::string_view text, std::size_t most)
{
    std::string shown(text.substr(0, most));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

// Compares names only and follows no links, so both paths must be real ones already. With root
// /srv/www, /srv/www2/a.html gives ../www2/a.html and is outside, though its text starts with the
// root's.
bool IsInside(const fs::path& file, const fs::path& root)
{
    const fs::path relative = file.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

// send may take only part of the bytes, so the rest is offered again. An error or a timeout ends
// the loop without telling the caller. MSG_NOSIGNAL turns a vanished peer into an error instead of
// a SIGPIPE, which by default ends the process.
void SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

const char* ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 503:
        return "Service Unavailable";
    default:
        return "Internal Server Error";
    }
}

} // namespace

std::string ContentTypeOf(const fs::path& file)
{
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == ".html" || extension == ".htm")
        return "text/html; charset=GBK";
    if (extension == ".txt")
        return "text/plain; charset=GBK";
    if (extension == ".css")
        return "text/css; charset=GBK";
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".gif")
        return "image/gif";
    return "application/octet-stream";
}

struct CStaticWebServer::Answer {
    int status = 500;
    std::string method;
    std::string target;
    std::string contentType = "text/plain; charset=GBK";
    std::string body;
    std::string location;
};

CStaticWebServer::CStaticWebServer(fs::path root, LogSink log)
    : m_log(std::move(log))
{
    std::error_code failed;
    // canonical gives an empty path when the folder does not exist, and Start then refuses. FileOf
    // compares real paths with this one, so it must be real too.
    m_root = fs::canonical(root, failed);
}

CStaticWebServer::~CStaticWebServer()
{
    Stop();
}

// Called from the accept thread and the connection threads with no lock held, so the sink must
// bear concurrent calls.
void CStaticWebServer::Log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

bool CStaticWebServer::Start(int port)
{
    std::error_code failed;
    if (m_root.empty() || !fs::is_directory(m_root, failed) || m_listener.IsOpen() || !m_listener.Open(port))
        return false;
    m_stopping = false;
    m_acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

// The accept thread is joined first, so no connection can be added once the list is taken. Running
// requests are finished rather than cut, so this can wait on a slow peer. The listener closes last
// because AcceptLoop uses it until it ends.
void CStaticWebServer::Stop()
{
    m_stopping = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::list<Connection> connections;
    {
        std::lock_guard guard(m_lock);
        connections.swap(m_connections);
    }
    for (Connection& connection : connections)
        connection.thread.join();
    m_listener.Close();
}

void CStaticWebServer::AcceptLoop()
{
    while (!m_stopping) {
        const int fd = m_listener.Accept(50);
        if (fd < 0)
            continue;
        const timeval timeout { kSocketTimeoutSeconds, 0 };
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // Only this thread raises the count and connection threads only lower it, so it cannot
        // pass 32 between this test and the increment.
        if (m_serving.load() >= kMaxConnections) {
            Log("too many connections: one refused");
            SendAll(fd, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            ::close(fd);
            continue;
        }
        ++m_serving;
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::list<Connection> ended;
        {
            std::lock_guard guard(m_lock);
            // Threads that have ended are joined as the next connection comes.
            for (auto it = m_connections.begin(); it != m_connections.end();) {
                // Taken before the splice, which moves the node into ended; stepping on from it
                // afterwards would walk the wrong list.
                const auto next = std::next(it);
                if (it->done->load())
                    ended.splice(ended.end(), m_connections, it);
                it = next;
            }
            m_connections.push_back(Connection { std::thread([this, fd, done] {
                Serve(fd);
                ::close(fd);
                --m_serving;
                *done = true;
            }),
                done });
        }
        // Joined after m_lock is released. These threads have already set done, their last step,
        // so the wait is short.
        for (Connection& connection : ended)
            connection.thread.join();
    }
}

void CStaticWebServer::Serve(int fd)
{
    std::string head;
    char buffer[2048];
    for (;;) {
        const std::size_t end = head.find("\r\n\r\n");
        if (end != std::string::npos && end <= kMaxHeadBytes)
            break;
        if (end != std::string::npos || head.size() > kMaxHeadBytes) {
            Log("a request head over " + std::to_string(kMaxHeadBytes) + " bytes refused");
            SendAll(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed, below zero an error or the timeout; neither gets a reply or
        // a log line.
        if (received <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(received));
    }
    const Answer answer = AnswerRequest(head.substr(0, head.find("\r\n\r\n")));
    std::ostringstream reply;
    reply << "HTTP/1.1 " << answer.status << ' ' << ReasonOf(answer.status) << "\r\n"
          << "Content-Type: " << answer.contentType << "\r\n"
          << "Content-Length: " << answer.body.size() << "\r\n";
    if (!answer.location.empty())
        reply << "Location: " << answer.location << "\r\n";
    reply << "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    if (answer.method != "HEAD")
        reply << answer.body;
    SendAll(fd, reply.str());
    Log(answer.method + " " + answer.target + " " + std::to_string(answer.status));
}

CStaticWebServer::Answer CStaticWebServer::AnswerRequest(const std::string& head) const
{
    Answer answer;
    const std::string line = head.substr(0, head.find("\r\n"));
    std::istringstream words(line);
    std::string method;
    std::string target;
    std::string version;
    words >> method >> target >> version;
    // The answer names what came for the log, without its control characters.
    answer.method = Printable(method, 16);
    answer.target = Printable(target, 200);
    // rfind from position 0 is a prefix test: HTTP/1.0 and HTTP/1.1 pass, a missing version or
    // HTTP/2 does not.
    if (method.empty() || target.empty() || version.rfind("HTTP/1.", 0) != 0) {
        answer.status = 400;
        answer.body = "bad request\n";
        return answer;
    }
    if (method != "GET" && method != "HEAD") {
        answer.status = 405;
        answer.body = "only GET and HEAD\n";
        return answer;
    }
    const std::string path = target.substr(0, target.find_first_of("?#"));
    const std::optional<fs::path> file = path.empty() || path[0] != '/' ? std::nullopt : FileOf(path);
    std::error_code failed;
    if (file && fs::is_directory(*file, failed)) {
        // A folder's address without its slash: the page's own links are relative to the folder.
        answer.status = 301;
        answer.location = path + "/";
        return answer;
    }
    std::ifstream in;
    const std::uintmax_t size = file ? fs::file_size(*file, failed) : 0;
    // A refused path, a size that cannot be had and a file over the limit all leave the stream
    // closed, and so end in the same 404.
    if (file && !failed && size <= kMaxFileBytes)
        in.open(*file, std::ios::binary);
    if (!in.is_open()) {
        answer.status = 404;
        answer.body = "not found\n";
        return answer;
    }
    answer.body.assign(static_cast<std::size_t>(size), '\0');
    // Fails when the file has shrunk since its size was taken. An empty file reads zero bytes and
    // succeeds.
    if (!in.read(answer.body.data(), static_cast<std::streamsize>(size))) {
        answer.status = 500;
        answer.body = "cannot read\n";
        return answer;
    }
    answer.status = 200;
    answer.contentType = ContentTypeOf(*file);
    return answer;
}

std::optional<fs::path> CStaticWebServer::FileOf(std::string_view requestPath) const
{
    const std::optional<std::string> decoded = PercentDecoded(requestPath);
    if (!decoded || decoded->empty() || (*decoded)[0] != '/')
        return std::nullopt;
    fs::path relative;
    std::string segment;
    std::istringstream segments(decoded->substr(1));
    while (std::getline(segments, segment, '/')) {
        // Tested after decoding, so %5C is caught like a plain backslash, and %2F has already
        // split segments like a slash.
        for (char c : segment)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\')
                return std::nullopt;
        if (segment == "..")
            return std::nullopt;
        // Empty and "." segments are skipped, so /a//./b names a/b.
        if (!segment.empty() && segment != ".")
            relative /= segment;
    }
    fs::path file = m_root / relative;
    if (decoded->back() == '/')
        file /= "index.html";
    std::error_code failed;
    // Follows links and fails for a path that does not exist, so the test below sees where the
    // file really lies.
    const fs::path real = fs::canonical(file, failed);
    if (failed || (real != m_root && !IsInside(real, m_root)))
        return std::nullopt;
    // A folder asked for without its slash is returned as itself, which AnswerRequest turns into
    // the 301. With the slash, the path already ends in index.html.
    if (fs::is_directory(real, failed) && decoded->back() != '/')
        return real;
    if (!fs::is_regular_file(real, failed))
        return std::nullopt;
    return real;
}
