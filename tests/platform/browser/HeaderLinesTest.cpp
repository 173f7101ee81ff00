#include "platform/browser/HeaderLines.h"

#include <gtest/gtest.h>

using platform::browser::ParseHeaderLines;
using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(HeaderLines, NameValueLinesWithBlanksAroundAndWithoutTheLastLineEnd)
{
    struct Case {
        const char* text;
        Headers expected;
    };
    const Case cases[] = {
        { "", {} },
        { "X-A: 1\r\n", { { "X-A", "1" } } },
        { "X-A: 1\r\nX-B:two words \r\n", { { "X-A", "1" }, { "X-B", "two words" } } },
        { "X-A:1\nX-B: 2", { { "X-A", "1" }, { "X-B", "2" } } },
        { "Referer: http://h:8080/p", { { "Referer", "http://h:8080/p" } } },
        { "X-Empty:\r\n", { { "X-Empty", "" } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHeaderLines(c.text), c.expected) << c.text;
}

TEST(HeaderLines, LinesThatAreNoHeaderAreLeftOut)
{
    // No name, a name with a blank inside, no colon, a lone carriage return.
    EXPECT_EQ(ParseHeaderLines(": v\r\nBad Name: v\r\nnothing\r\n\r\nX-Ok: 1\r\n"), (Headers { { "X-Ok", "1" } }));
    // A carriage return inside a value would start a header of its own.
    EXPECT_EQ(ParseHeaderLines("X-A: 1\rX-B: 2\r\n"), Headers {});
}
