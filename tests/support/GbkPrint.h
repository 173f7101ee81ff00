// GBK strings in test failures are shown as UTF-8, so they can be read.
//   EXPECT_EQ(Gbk(text), Gbk("无法连接游戏服务器，请稍后再试。"));
// And UTF-8 literals for the edges where text is Unicode.
#pragma once

#include "platform/base/GbkText.h"

#include <ostream>
#include <string>
#include <string_view>

namespace testing_support {

struct GbkString {
    std::string bytes;
    friend bool operator==(const GbkString&, const GbkString&) = default;
    friend void PrintTo(const GbkString& s, std::ostream* os) { *os << s; }
    friend std::ostream& operator<<(std::ostream& os, const GbkString& s)
    {
        return os << '"' << platform::GbkToUtf8(s.bytes) << '"';
    }
};

inline GbkString Gbk(std::string_view s)
{
    return GbkString { std::string(s) };
}

// The UTF-8 bytes of a u8 literal (narrow literals are GBK in this project):
//   EXPECT_EQ(platform::GbkToUtf8("中文"), Utf8(u8"中文"));
inline std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

} // namespace testing_support
