/*
 * Downloads one file over HTTP and streams its body to a callback. Get parses the address,
 * connects, sends the request and collects bytes until the blank line after the response head has
 * arrived. Only a status of 200 leads on to the body, which BodyRelay cuts into pieces and counts,
 * starting with the bytes that came along with the head. Each step records its outcome in the one
 * HttpGetResult, and the first error ends the exchange, so a caller may already have received
 * pieces when the result is a failure.
 */
#include "client/notice/HttpGet.h"

#include "client/notice/HttpGetResponseHead.h"
#include "client/notice/HttpGetSocket.h"
#include "client/notice/HttpGetUrl.h"
#include "platform/base/GbkText.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Where the head ends: just past its blank line, or npos while it goes on.
std::size_t HeadEnd(std::string_view received)
{
    // Both line-end styles are searched and the earlier blank line wins, since a later one may
    // belong to the body. In "A\r\n\r\nB" the match is at 1 and the body starts at 5.
    const std::size_t crlf = received.find("\r\n\r\n");
    const std::size_t lf = received.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos)
        return std::string_view::npos;
    if (lf == std::string_view::npos || (crlf != std::string_view::npos && crlf < lf))
        return crlf + 4;
    return lf + 2;
}

// Hands bytes on in pieces of at most kPieceSize, never past the body's end.
class BodyRelay {
public:
    // Keeps references to the receiver and the result, so both must outlive the relay.
    BodyRelay(const CHttpGet::PieceReceiver& receiver, std::optional<std::uint64_t> length, HttpGetResult& result)
        : m_receiver(receiver)
        , m_length(length)
        , m_result(result)
    {
    }

    // Without an announced length this stays false, and the body ends when the connection closes.
    bool Complete() const { return m_length && m_result.bodyBytes >= *m_length; }

    // False when the receiver refused a piece.
    bool Pass(std::span<const std::uint8_t> bytes)
    {
        // Surplus bytes are dropped: with a length of 10 and 8 passed on, 5 new bytes are cut to
        // 2. This clipping also keeps bodyBytes from exceeding the length, so the subtraction
        // cannot wrap.
        if (m_length)
            bytes = bytes.first(
                static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), *m_length - m_result.bodyBytes)));
        // A run of 2500 bytes goes out as 1023, 1023 and 454. A refused piece is not counted in
        // bodyBytes.
        while (!bytes.empty()) {
            const std::span<const std::uint8_t> piece = bytes.first(std::min(bytes.size(), CHttpGet::kPieceSize));
            if (!m_receiver(piece)) {
                m_result.error = HttpGetError::RefusedByReceiver;
                return false;
            }
            m_result.bodyBytes += piece.size();
            bytes = bytes.subspan(piece.size());
        }
        return true;
    }

private:
    const CHttpGet::PieceReceiver& m_receiver;
    std::optional<std::uint64_t> m_length;
    HttpGetResult& m_result;
};

} // namespace

const char* DescribeHttpGetError(HttpGetError error)
{
    // There is no default label, so a compiler can warn when a new enumerator has no text; the
    // return at the end catches values outside the enumeration.
    switch (error) {
    case HttpGetError::None:
        return "no error";
    case HttpGetError::UnsupportedScheme:
        return "not an http:// address";
    case HttpGetError::BadAddress:
        return "a malformed address";
    case HttpGetError::ResolveFailed:
        return "the host name is unknown";
    case HttpGetError::ConnectFailed:
        return "the connection was refused";
    case HttpGetError::TimedOut:
        return "the server did not answer in time";
    case HttpGetError::Stopped:
        return "stopped";
    case HttpGetError::SendFailed:
        return "the request could not be sent";
    case HttpGetError::ReceiveFailed:
        return "the answer could not be received";
    case HttpGetError::BadResponse:
        return "the answer is no HTTP response";
    case HttpGetError::HeadTooLarge:
        return "the response head is too large";
    case HttpGetError::NotOk:
        return "the server refused the request";
    case HttpGetError::Truncated:
        return "the connection ended in the middle of the file";
    case HttpGetError::RefusedByReceiver:
        return "the file was refused";
    }
    return "unknown error";
}

HttpGetResult CHttpGet::Get(std::string_view url, const PieceReceiver& receiver, std::stop_token stop) const
{
    HttpGetResult result;
    const std::optional<HttpGetUrl> address = HttpGetUrl::Parse(url);
    if (!address) {
        // Parse gives no reason for its refusal, so the prefix decides which error is reported.
        const bool http = url.size() >= 7 && platform::GbkEqualsNoCase(url.substr(0, 7), "http://");
        result.error = http ? HttpGetError::BadAddress : HttpGetError::UnsupportedScheme;
        return result;
    }

    // The deadline is computed once, so connecting, sending and receiving share a single time-out
    // instead of each getting a new one.
    CHttpGetSocket socket(CHttpGetSocket::Clock::now() + std::chrono::milliseconds(m_timeoutMs), std::move(stop));
    result.error = socket.Connect(address->host, address->port);
    if (!result.Ok())
        return result;

    // HTTP/1.0 with Connection: close asks the server to close after the answer, which marks the
    // end of a body sent without a length.
    const std::string request = "GET " + address->target + " HTTP/1.0\r\nHost: " + address->HostHeader()
        + "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    result.error = socket.SendAll({ reinterpret_cast<const std::uint8_t*>(request.data()), request.size() });
    if (!result.Ok())
        return result;

    // The head, and whatever part of the body came with it.
    std::vector<std::uint8_t> received(kMaxHeadBytes);
    std::size_t filled = 0;
    std::size_t headEnd = std::string_view::npos;
    while (headEnd == std::string_view::npos) {
        // Checked before receiving, so that Receive never gets an empty span, where 0 bytes would
        // look like a closed connection.
        if (filled == received.size()) {
            result.error = HttpGetError::HeadTooLarge;
            return result;
        }
        std::size_t got = 0;
        result.error = socket.Receive(std::span(received).subspan(filled), got);
        if (!result.Ok())
            return result;
        if (got == 0) {
            result.error = HttpGetError::BadResponse;
            return result;
        }
        filled += got;
        // Searches from the start each time, so a blank line split between two receives is still
        // found.
        headEnd = HeadEnd({ reinterpret_cast<const char*>(received.data()), filled });
    }
    const std::optional<HttpGetResponseHead> head
        = HttpGetResponseHead::Parse({ reinterpret_cast<const char*>(received.data()), headEnd });
    if (!head) {
        result.error = HttpGetError::BadResponse;
        return result;
    }
    result.statusCode = head->statusCode;
    if (head->statusCode != 200) {
        result.error = HttpGetError::NotOk;
        return result;
    }

    // Body bytes already in the head buffer must go out before more are read. If they complete the
    // body, or the length is 0, the loop below does not run.
    BodyRelay body(receiver, head->contentLength, result);
    if (!body.Pass(std::span(received).subspan(headEnd, filled - headEnd)))
        return result;
    std::array<std::uint8_t, kPieceSize> piece;
    while (!body.Complete()) {
        std::size_t got = 0;
        result.error = socket.Receive(piece, got);
        if (!result.Ok())
            return result;
        if (got == 0) {
            // A close before the announced length is an error; with no length given it is the
            // normal end and the result stays Ok.
            if (head->contentLength)
                result.error = HttpGetError::Truncated;
            return result;
        }
        if (!body.Pass(std::span(piece).first(got)))
            return result;
    }
    return result;
}
