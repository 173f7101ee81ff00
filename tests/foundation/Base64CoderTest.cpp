/*
 * Pins the two encoders, one that breaks lines and one that does not, and the decoder that reads
 * the output of both. The decoder's return value tells whether it met a padding sign, not whether
 * it succeeded, so the tests check the bytes as well as the result.
 */
#include "foundation/Base64Coder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

CBase64Coder::Bytes B(const std::string& s)
{
    return CBase64Coder::Bytes(s.begin(), s.end());
}
std::string S(const CBase64Coder::Bytes& b)
{
    return std::string(b.begin(), b.end());
}

TEST(Base64Coder, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> cases[]
        = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" },
              { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" }, { "abc", "YWJj" }, { "ab", "YWI=" }, { "a", "YQ==" } };
    CBase64Coder coder;
    for (auto [plain, text] : cases) {
        CBase64Coder::Bytes out;
        EXPECT_EQ(coder.EncodeBytes(B(plain), out), 1);
        EXPECT_EQ(S(out), text);
        // Up to 71 characters the line-breaking encoder gives the same text as the flat one.
        std::string broken;
        coder.Encode(B(plain), broken);
        EXPECT_EQ(broken, text);
        CBase64Coder::Bytes back;
        const int result = coder.DecodeText(text, back);
        EXPECT_EQ(S(back), plain);
        // Unpadded text such as "Zm9v" decodes in full and still returns 0.
        EXPECT_EQ(result, std::string(text).find('=') != std::string::npos ? 1 : 0) << text;
    }
}

// A break follows every full line, even the last: 54 bytes make 72 characters and a break, 74 in
// all. 57 bytes make 76 characters with one break after the 72nd, and 108 bytes make two full
// lines, 144 + 4 = 148.
TEST(Base64Coder, LineBreaksEvery72Characters)
{
    CBase64Coder coder;
    std::string out;
    coder.Encode(B(std::string(54, 'x')), out);
    EXPECT_EQ(out.size(), 74u);
    EXPECT_EQ(out.substr(72), "\r\n");
    coder.Encode(B(std::string(57, 'x')), out);
    EXPECT_EQ(out.size(), 78u);
    EXPECT_EQ(out.substr(72, 2), "\r\n");
    EXPECT_EQ(out.find("\r\n", 74), std::string::npos);
    coder.Encode(B(std::string(108, 'y')), out);
    EXPECT_EQ(out.size(), 148u);
    EXPECT_EQ(out.substr(72, 2), "\r\n");
    EXPECT_EQ(out.substr(146, 2), "\r\n");

    CBase64Coder::Bytes flat;
    coder.EncodeBytes(B(std::string(108, 'y')), flat);
    EXPECT_EQ(flat.size(), 144u);
    CBase64Coder::Bytes back;
    coder.DecodeText(out, back);
    EXPECT_EQ(S(back), std::string(108, 'y'));
}

TEST(Base64Coder, Credentials)
{
    CBase64Coder coder;
    CBase64Coder::Bytes out;
    coder.EncodeBytes(B("u:p"), out);
    EXPECT_EQ(out.size(), 4u);
    // 63 bytes give 84 characters, past the 72 where Encode would break, so the flat encoder must
    // be the one used here.
    coder.EncodeBytes(B(std::string(31, 'u') + ":" + std::string(31, 'p')), out);
    EXPECT_EQ(out.size(), 84u);
    EXPECT_EQ(S(out).find('\r'), std::string::npos);
}

TEST(Base64Coder, DecodingSkipsBlanksAndRefusesStrangers)
{
    CBase64Coder coder;
    // Padding ends the decoding, so what follows "YQ==" is ignored. A foreign character or an
    // incomplete group without padding discards everything, even the "abc" already complete in
    // "YWJjZg".
    const struct {
        const char* text;
        const char* bytes;
        int result;
    } cases[] = {
        { "YWJj=", "abc", 1 },
        { "YWJj", "abc", 0 },
        { "Y W\r\nJ\tj", "abc", 0 },
        { "YWJj\r\n", "abc", 0 },
        { "YW*j", "", 0 },
        { "YWJjZ!==", "", 0 },
        { "YWJjZ", "", 0 },
        { "YWJjZg", "", 0 },
        { "=", "", 1 },
        { "YQ==YWJj", "a", 1 },
        { "Y=", "", 1 },
        { "YWI", "", 0 },
    };
    for (const auto& c : cases) {
        // Old content shows that the output is replaced on every call, including a refused one.
        CBase64Coder::Bytes out = B("stale");
        EXPECT_EQ(coder.DecodeText(c.text, out), c.result) << c.text;
        EXPECT_EQ(S(out), c.bytes) << c.text;
    }
    CBase64Coder::Bytes out;
    EXPECT_EQ(coder.DecodeBytes(B("Zm9vYmFy"), out), 0);
    EXPECT_EQ(S(out), "foobar");
}

} // namespace
