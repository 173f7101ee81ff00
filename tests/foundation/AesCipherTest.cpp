/*
 * Checks the block cipher against published vectors and pins its key length and padding rules,
 * then does the same for the stage that is driven by codec flags. Both size their output in two
 * calls: a null output only reports the length needed, and the same call with a buffer does the
 * work. The calls return 1 when done and 0 when refused. Each test makes its own cipher or stage,
 * so no key carries over from one to another.
 */
#include "foundation/AesCipher.h"

#include "foundation/CipherStage.h"
#include "foundation/CodecFlags.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes two digits a byte, so "0a1" gives the single byte 0x0a and the odd digit is dropped. A
// pair that does not start with a hex digit makes std::stoi throw, which fails the test.
std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The key must hold bits / 4 hex digits, since only the bit count tells SetKey how far to read.
struct KnownAnswer {
    int bits;
    const char* key;
    const char* cipher;
};

// FIPS-197 appendix C.1, C.2 and C.3, plaintext 00112233445566778899aabbccddeeff.
const KnownAnswer kFips197[] = {
    { 128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a" },
    { 192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191" },
    { 256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089" },
};

TEST(AesCipher, Fips197KnownAnswers)
{
    const auto plain = FromHex("00112233445566778899aabbccddeeff");
    for (const auto& c : kFips197) {
        SCOPED_TRACE(c.bits);
        CAesCipher aes;
        // The key bytes are a temporary that is gone after this statement, so SetKey must take
        // what it needs from them before it returns.
        ASSERT_EQ(aes.SetKey(FromHex(c.key).data(), c.bits), 1);
        std::uint8_t out[16], back[16];
        ASSERT_EQ(aes.EncryptBlock(plain.data(), out), 1);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + 16), FromHex(c.cipher));
        ASSERT_EQ(aes.DecryptBlock(out, back), 1);
        EXPECT_EQ(std::vector<std::uint8_t>(back, back + 16), plain);
    }
}

// The accepted lengths fit a count of 32-bit words, rounded up, that must be 4, 6 or 8, with six
// more rounds than words. So 97 bits round up to 4 words and 10 rounds, while 129 round up to 5
// words and are refused.
TEST(AesCipher, KeyLengthRules)
{
    // 32 bytes cover the longest accepted length, 256 bits, so one key serves the whole table.
    const auto key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const struct {
        int bits;
        int accepted;
        int rounds;
    } cases[] = { { 96, 0, 0 }, { 97, 1, 10 }, { 128, 1, 10 }, { 129, 0, 0 }, { 160, 0, 0 }, { 161, 1, 12 },
        { 192, 1, 12 }, { 224, 0, 0 }, { 225, 1, 14 }, { 256, 1, 14 }, { 257, 0, 0 }, { 0, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        CAesCipher aes;
        EXPECT_EQ(aes.SetKey(key.data(), c.bits), c.accepted);
        // A refused length leaves the round count at 0.
        EXPECT_EQ(aes.Rounds(), c.rounds);
    }
    CAesCipher aes;
    EXPECT_EQ(aes.SetKey(nullptr, 128), 0);
    std::uint8_t block[16] = {};
    EXPECT_EQ(aes.EncryptBlock(block, block), 0) << "no key, no cipher";
}

TEST(AesCipher, EcbEnciphersEachBlockOnItsOwnAndPadsTheLast)
{
    const auto key = FromHex("000102030405060708090a0b0c0d0e0f");
    CAesCipher aes;
    aes.SetKey(key.data(), 128);
    // 20 bytes make one full block and 4 bytes over, so the length asked for is 32.
    std::vector<std::uint8_t> in(20, 0x11);
    std::size_t needed = 0;
    EXPECT_EQ(aes.EncryptEcb(in.data(), in.size(), nullptr, &needed), 1);
    EXPECT_EQ(needed, 32u);
    std::vector<std::uint8_t> out(needed);
    ASSERT_EQ(aes.EncryptEcb(in.data(), in.size(), out.data(), &needed), 1);

    std::uint8_t first[16], second[16];
    // The expected last block: the 4 remaining bytes followed by 12 zeros. A different padding
    // would change the second cipher block.
    std::uint8_t padded[16] = {};
    std::fill(padded, padded + 4, 0x11);
    aes.EncryptBlock(in.data(), first);
    aes.EncryptBlock(padded, second);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 16), std::vector<std::uint8_t>(first, first + 16));
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 16, out.end()), std::vector<std::uint8_t>(second, second + 16));
}

// The sizes fit one rule in both directions, the next multiple of 16 above the input: 37 bytes ask
// for 48, and the 48 sealed bytes ask for 64. Decoding therefore wants a buffer one block larger
// than what it writes.
TEST(CipherStage, AskForTheLengthThenTransform)
{
    const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    CCipherStage stage;
    const std::string text = "the hall record, 37 bytes long here..";
    std::size_t needed = 0;
    ASSERT_EQ(
        stage.Transform(key.data(), 128, text.data(), text.size(), nullptr, 0, &needed, CODEC_AES | CODEC_ENCODE), 1);
    EXPECT_EQ(needed, 48u);
    std::vector<std::uint8_t> sealed(needed);
    ASSERT_EQ(stage.Transform(key.data(), 128, text.data(), text.size(), sealed.data(), sealed.size(), &needed,
                  CODEC_AES | CODEC_ENCODE),
        1);

    std::size_t openNeeded = 0;
    stage.Transform(key.data(), 128, sealed.data(), sealed.size(), nullptr, 0, &openNeeded, CODEC_AES | CODEC_DECODE);
    EXPECT_EQ(openNeeded, 64u);
    // The 0xEE fill makes untouched bytes visible, so the check at index 48 can tell them from
    // zeros that were written.
    std::vector<std::uint8_t> opened(openNeeded, 0xEE);
    ASSERT_EQ(stage.Transform(key.data(), 128, sealed.data(), sealed.size(), opened.data(), opened.size(), &openNeeded,
                  CODEC_AES | CODEC_DECODE),
        1);
    EXPECT_EQ(std::string(opened.begin(), opened.begin() + text.size()), text);
    // The 11 padding zeros come out with the text, so the reader has to know the true length of 37
    // to cut them off.
    EXPECT_EQ(std::vector<std::uint8_t>(opened.begin() + text.size(), opened.begin() + 48),
        std::vector<std::uint8_t>(48 - text.size(), 0));
    EXPECT_EQ(opened[48], 0xEE) << "decoding writes only the blocks it was given";
}

// Each call spoils one argument of an otherwise acceptable request, so a refusal can be put down
// to that argument alone.
TEST(CipherStage, Refusals)
{
    const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    CCipherStage stage;
    std::vector<std::uint8_t> in(32, 1), out(64);
    std::size_t n = 0;
    EXPECT_EQ(stage.Transform(key.data(), 128, in.data(), 32, out.data(), out.size(), &n, CODEC_ENCODE), 0)
        << "no AES flag";
    // One byte short of the 48 that 32 input bytes ask for when encoding.
    EXPECT_EQ(stage.Transform(key.data(), 128, in.data(), 32, out.data(), 47, &n, CODEC_AES | CODEC_ENCODE), 0)
        << "output smaller than asked for";
    EXPECT_EQ(stage.Transform(nullptr, 128, in.data(), 32, out.data(), out.size(), &n, CODEC_AES | CODEC_DECODE), 0)
        << "no key";
    EXPECT_EQ(stage.Transform(key.data(), 64, in.data(), 32, out.data(), out.size(), &n, CODEC_AES | CODEC_DECODE), 0)
        << "bad key length";
    // Only decoding insists on whole blocks; encoding pads, as the 37-byte text above shows.
    EXPECT_EQ(stage.Transform(key.data(), 128, in.data(), 20, out.data(), out.size(), &n, CODEC_AES | CODEC_DECODE), 0)
        << "not whole blocks";
    EXPECT_EQ(stage.Transform(key.data(), 128, in.data(), 32, out.data(), out.size(), &n, CODEC_AES), 0)
        << "no direction";
}

} // namespace
