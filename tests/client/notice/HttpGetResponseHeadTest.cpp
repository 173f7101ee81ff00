/*
 * Table-driven check of HttpGetResponseHead::Parse: each row gives the raw status and header lines
 * without the blank line that closes a head, and says whether they are accepted, and with which
 * status and body length. A missing Content-Length yields no value, which is distinct from a
 * length of 0.
 */
#include "client/notice/HttpGetResponseHead.h"

#include <gtest/gtest.h>

TEST(HttpGetResponseHead, ReadsTheStatusAndWhereTheBodyEnds)
{
    struct Case {
        const char* head;
        bool accepted;
        int status;
        std::optional<std::uint64_t> length;
    };
    // Lengths given twice pass when they agree (5 and 5) and fail when they differ (5 and 6). The
    // name matches in either case, blanks around the value are dropped, and a bare \n ends a line
    // too. The 23-digit length is beyond 64 bits and must be refused, not wrapped.
    const Case cases[] = {
        { "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n", true, 200, 12 },
        { "HTTP/1.1 404 Not Found\r\n", true, 404, std::nullopt },
        { "HTTP/1.1 200\r\ncontent-length:   0  \r\n", true, 200, 0 },
        { "HTTP/1.0 200 OK\nContent-Length: 5\n", true, 200, 5 },
        { "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n", true, 200, 5 },
        { "HTTP/1.0 200 OK\r\nTransfer-Encoding: identity\r\n", true, 200, std::nullopt },
        { "HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n", true, 302, std::nullopt },
        { "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n", false, 0, std::nullopt },
        { "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n", false, 0, std::nullopt },
        { "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n", false, 0, std::nullopt },
        { "HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n", false, 0, std::nullopt },
        { "HTTP/1.0 200 OK\r\nContent-Length:\r\n", false, 0, std::nullopt },
        { "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n", false, 0, std::nullopt },
        { "HTTP/1.0 200 OK\r\nno colon here\r\n", false, 0, std::nullopt },
        { "HTTP/2 200\r\n", false, 0, std::nullopt },
        { "HTTP/1.0 2000 OK\r\n", false, 0, std::nullopt },
        { "HTTP/1.0 20 OK\r\n", false, 0, std::nullopt },
        { "<notify>hello\r\n", false, 0, std::nullopt },
        { "", false, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const std::optional<HttpGetResponseHead> head = HttpGetResponseHead::Parse(c.head);
        // A mismatch here ends the whole test, so later rows are not tried; the trace names the
        // head at fault.
        ASSERT_EQ(head.has_value(), c.accepted);
        if (!head)
            continue;
        EXPECT_EQ(head->statusCode, c.status);
        EXPECT_EQ(head->contentLength, c.length);
    }
}
