// Writes the proxy answers' seeds into the corpus folder given (proxy):
// every proxy's answer to a handshake that succeeds, and the refusals, each
// behind the three set-up bytes of the input.
#include "tests/foundation/fuzz/ProxyAnswerInput.h"
#include "tests/fuzz/SeedFolder.h"

#include <string>

namespace {

// The bytes 7 and 1 are the split seed, low byte first: 7 + 1 * 256 = 263. The low two bits of
// choice pick the proxy type.
std::string Input(std::uint8_t choice, std::string_view answer)
{
    return std::string { static_cast<char>(choice), 7, 1 } + std::string(answer);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace std::string_literals;
    using fuzz_proxy::kCredentials;
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    // The s suffix keeps the full length; as a plain literal this answer would end at its leading
    // zero byte.
    const std::string socks4Granted = "\0\x5A\x52\x51\x0A\x01\x02\x03"s;
    corpus.Write("proxy", "socks4", Input(0, socks4Granted));
    corpus.Write("proxy", "socks4-refused", Input(0, "\0\x5B\0\0\0\0\0\0"s));
    corpus.Write("proxy", "socks4a", Input(1, socks4Granted));
    // The reply to the connect request: success, an IPv4 address, then port 0x5391, which is
    // 21393, the port FeedProxyAnswer asks for.
    const std::string socks5Bound = "\x05\0\0\x01\x0A\x01\x02\x03\x53\x91"s;
    corpus.Write("proxy", "socks5", Input(2, "\x05\0"s + socks5Bound));
    corpus.Write("proxy", "socks5-name", Input(2, "\x05\0\x05\0\0\x03\x07proxy.a\x53\x91"s));
    corpus.Write("proxy", "socks5-ipv6", Input(2, "\x05\0\x05\0\0\x04"s + std::string(16, '\1') + "\x53\x91"s));
    // Three answers in a row: method 2 (user name and password) chosen, the login accepted with
    // status 0, then the connect reply.
    corpus.Write("proxy", "socks5-password", Input(2 | kCredentials, "\x05\x02\x01\0"s + socks5Bound));
    corpus.Write("proxy", "socks5-refused", Input(2 | kCredentials, "\x05\x02\x01\x01"s));
    // 0xFF means that the proxy accepts none of the offered methods, so no further reply follows.
    corpus.Write("proxy", "socks5-none", Input(2, "\x05\xFF"s));
    corpus.Write("proxy", "http", Input(3, "HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\n\r\n"));
    corpus.Write("proxy", "http-auth", Input(3 | kCredentials, "HTTP/1.0 200 OK\r\n\r\n"));
    corpus.Write("proxy", "http-refused",
        Input(3 | kCredentials, "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n"));
    return 0;
}
