// A plain HTTP/1.0 GET of one "http://host[:port]/path" address over a
// blocking exchange, for the short-lived worker threads: the response must be
// 200, its head is bounded, redirects are not followed, and the body goes to
// the caller in pieces of at most 1023 bytes as it arrives. The whole
// exchange (name look-up aside, which cannot be cut short) ends by the
// time-out, and a stop request ends it within a few tens of milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string_view>

enum class HttpGetError {
    None,
    UnsupportedScheme, // not an http:// address (https included)
    BadAddress, // an http:// address the client will not send
    ResolveFailed,
    ConnectFailed,
    TimedOut,
    Stopped, // the caller's stop request
    SendFailed,
    ReceiveFailed,
    BadResponse, // not an HTTP/1.x response head we can read
    HeadTooLarge,
    NotOk, // a status other than 200
    Truncated, // the connection ended before the announced length
    RefusedByReceiver, // the piece callback said no
};

const char* DescribeHttpGetError(HttpGetError error);

struct HttpGetResult {
    HttpGetError error = HttpGetError::None;
    int statusCode = 0; // the server's status, when one was read
    std::uint64_t bodyBytes = 0; // body bytes handed to the callback

    bool Ok() const { return error == HttpGetError::None; }
};

class CHttpGet {
public:
    static constexpr std::size_t kPieceSize = 1023;
    static constexpr std::size_t kMaxHeadBytes = 16 * 1024;
    static constexpr unsigned kDefaultTimeoutMs = 15000;

    // One piece of the body; false stops the download (RefusedByReceiver).
    using PieceReceiver = std::function<bool(std::span<const std::uint8_t> piece)>;

    explicit CHttpGet(unsigned timeoutMs = kDefaultTimeoutMs)
        : m_timeoutMs(timeoutMs)
    {
    }

    HttpGetResult Get(std::string_view url, const PieceReceiver& receiver, std::stop_token stop = {}) const;

private:
    unsigned m_timeoutMs;
};
