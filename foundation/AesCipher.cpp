/*
 * Feeds AES keys and buffers to OpenSSL's EVP calls. SetKey stores the key and drops the contexts
 * built from the previous one; the block and ECB calls all end in Run, which takes the context for
 * its direction and has MakeContext build it when there is none. SetKey must therefore come before
 * any ciphering, though a call with a null output works without a key.
 */
#include "foundation/AesCipher.h"

#include <climits>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>

CAesCipher::~CAesCipher()
{
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
    OPENSSL_cleanse(m_key, sizeof m_key);
}

int CAesCipher::SetKey(const void* key, int keyBits)
{
    std::size_t bytes = 0;
    int rounds = 0;
    if (keyBits >= 97 && keyBits <= 128) {
        bytes = 16;
        rounds = 10;
    } else if (keyBits >= 161 && keyBits <= 192) {
        bytes = 24;
        rounds = 12;
    } else if (keyBits >= 225 && keyBits <= 256) {
        bytes = 32;
        rounds = 14;
    }
    // Tested before any member changes, so a refused key leaves the earlier key and its contexts
    // in use. 129 bits, for example, falls between two ranges and leaves bytes at 0.
    if (!key || !bytes)
        return 0;
    // Reads the full key size even for a shorter bit count: 97 bits still takes 16 bytes from the
    // caller.
    std::memcpy(m_key, key, bytes);
    m_keyBytes = bytes;
    m_rounds = rounds;
    // A context set up for an earlier key is set up again on its next use.
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
    m_encrypt = m_decrypt = nullptr;
    return 1;
}

evp_cipher_ctx_st* CAesCipher::MakeContext(bool encrypt)
{
    // A reference to the member, so that the assignment at the end keeps the new context for later
    // calls.
    evp_cipher_ctx_st*& ctx = encrypt ? m_encrypt : m_decrypt;
    if (ctx || !m_keyBytes)
        return ctx;
    const EVP_CIPHER* kind = m_keyBytes == 16 ? EVP_aes_128_ecb()
        : m_keyBytes == 24                    ? EVP_aes_192_ecb()
                                              : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* made = EVP_CIPHER_CTX_new();
    if (!made)
        return nullptr;
    // Padding has to be off: with it on, EVP holds back the last block when decrypting, and Run's
    // check of the produced length would fail.
    if (EVP_CipherInit_ex(made, kind, nullptr, m_key, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(made, 0) != 1) {
        EVP_CIPHER_CTX_free(made);
        return nullptr;
    }
    ctx = made;
    return ctx;
}

int CAesCipher::EncryptBlock(const void* in, void* out)
{
    std::size_t n = 0;
    return Run(true, in, kBlockSize, out, &n);
}

int CAesCipher::DecryptBlock(const void* in, void* out)
{
    std::size_t n = 0;
    return Run(false, in, kBlockSize, out, &n);
}

int CAesCipher::EncryptEcb(const void* in, std::size_t length, void* out, std::size_t* outLength)
{
    return Run(true, in, length, out, outLength);
}

int CAesCipher::DecryptEcb(const void* in, std::size_t length, void* out, std::size_t* outLength)
{
    return Run(false, in, length, out, outLength);
}

int CAesCipher::Run(bool encrypt, const void* in, std::size_t length, void* out, std::size_t* outLength)
{
    // A length of 20 gives whole 16 and total 32; a length of 0 gives 0 for both.
    const std::size_t whole = length / kBlockSize * kBlockSize;
    const std::size_t total = whole + (length % kBlockSize ? kBlockSize : 0);
    if (outLength)
        *outLength = total;
    if (!out)
        return 1;
    if (!in && length)
        return 0;
    EVP_CIPHER_CTX* ctx = Context(encrypt);
    if (!ctx)
        return 0;
    auto* dst = static_cast<unsigned char*>(out);
    const auto* src = static_cast<const unsigned char*>(in);
    int produced = 0;
    // Whole blocks in one call: the usual case, kept short.
    if (total == length && length <= static_cast<std::size_t>(INT_MAX))
        return EVP_CipherUpdate(ctx, dst, &produced, src, static_cast<int>(length)) == 1
            && static_cast<std::size_t>(produced) == length;
    // EVP takes int lengths: feed very long inputs in pieces of whole blocks.
    constexpr std::size_t kPiece = (INT_MAX / kBlockSize) * kBlockSize;
    // Only whole blocks are fed, so the context holds no leftover bytes between calls and no final
    // EVP call is needed.
    for (std::size_t done = 0; done < whole;) {
        const std::size_t n = whole - done < kPiece ? whole - done : kPiece;
        if (EVP_CipherUpdate(ctx, dst + done, &produced, src + done, static_cast<int>(n)) != 1
            || static_cast<std::size_t>(produced) != n)
            return 0;
        done += n;
    }
    if (total > whole) {
        // The tail is copied into a zeroed block so that nothing is read past the input. When
        // working in place it is still intact here, since the loop wrote only the whole blocks
        // before it.
        unsigned char last[kBlockSize] = {};
        std::memcpy(last, src + whole, length - whole);
        if (EVP_CipherUpdate(ctx, dst + whole, &produced, last, kBlockSize) != 1 || produced != kBlockSize)
            return 0;
        OPENSSL_cleanse(last, sizeof last);
    }
    return 1;
}
