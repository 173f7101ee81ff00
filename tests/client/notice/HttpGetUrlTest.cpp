/*
 * Checks how HttpGetUrl::Parse splits an address into host, port and request target, and how
 * HostHeader puts host and port together again. Rejected addresses yield no value, so callers must
 * test the result before using it.
 */
#include "client/notice/HttpGetUrl.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

TEST(HttpGetUrl, TakesOnlyPlainHttpAddresses)
{
    struct Case {
        const char* url;
        bool accepted;
        const char* host;
        std::uint16_t port;
        const char* target;
    };
    const Case cases[] = {
        { "http://notice.example.com//notify/game/1001.txt", true, "notice.example.com", 80, "//notify/game/1001.txt" },
        { "HTTP://Example.COM:8080/a?b=c", true, "Example.COM", 8080, "/a?b=c" },
        { "http://127.0.0.1:65535", true, "127.0.0.1", 65535, "/" },
        { "http://host?x=1", true, "host", 80, "/?x=1" },
        { "http://host/page#part", true, "host", 80, "/page" },
        { "http://[::1]:8000/n.txt", true, "::1", 8000, "/n.txt" },
        { "https://host/n.txt", false, "", 0, "" },
        { "ftp://host/n.txt", false, "", 0, "" },
        { "host/n.txt", false, "", 0, "" },
        { "http://", false, "", 0, "" },
        { "http:///n.txt", false, "", 0, "" },
        { "http://host:/n.txt", false, "", 0, "" },
        { "http://host:0/n.txt", false, "", 0, "" },
        { "http://host:65536/n.txt", false, "", 0, "" },
        { "http://host:80x/n.txt", false, "", 0, "" },
        { "http://user:pw@host/n.txt", false, "", 0, "" },
        { "http://ho st/n.txt", false, "", 0, "" },
        { "http://-host/n.txt", false, "", 0, "" },
        { "http://[::1/n.txt", false, "", 0, "" },
        { "http://[::1]x/n.txt", false, "", 0, "" },
        { "http://host/a b", false, "", 0, "" },
        { "http://host/a\r\nX-Injected: 1", false, "", 0, "" },
        { "http://host/\xC4\xE3.txt", false, "", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<HttpGetUrl> url = HttpGetUrl::Parse(c.url);
        ASSERT_EQ(url.has_value(), c.accepted);
        if (!url)
            continue;
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
    }
}

TEST(HttpGetUrl, HostHeaderNamesThePortOnlyWhenNotTheDefault)
{
    // The results are dereferenced unchecked, so these addresses have to be ones that parse. The
    // brackets that Parse takes off "::1" must return here, or the port could not be told from the
    // address.
    EXPECT_EQ(HttpGetUrl::Parse("http://host/x")->HostHeader(), "host");
    EXPECT_EQ(HttpGetUrl::Parse("http://host:8080/x")->HostHeader(), "host:8080");
    EXPECT_EQ(HttpGetUrl::Parse("http://[::1]:81/x")->HostHeader(), "[::1]:81");
}
