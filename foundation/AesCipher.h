// The AES block cipher (FIPS-197) in ECB mode, each 16-byte block on its
// own, through OpenSSL's EVP interface (constant-time, hardware-assisted).
// Built on the stack for each use; the key schedule lives as long as it.
#pragma once

#include <cstddef>
#include <cstdint>

struct evp_cipher_ctx_st;

class CAesCipher {
public:
    static constexpr std::size_t kBlockSize = 16;

    CAesCipher() = default;
    CAesCipher(const CAesCipher&) = delete;
    CAesCipher& operator=(const CAesCipher&) = delete;
    ~CAesCipher();

    // Key lengths in bits: 97-128 (a 16-byte key, 10 rounds), 161-192 (24
    // bytes, 12 rounds), 225-256 (32 bytes, 14 rounds); the key holds that
    // many whole bytes. 0 for any other length or a null key.
    virtual int SetKey(const void* key, int keyBits);
    // One 16-byte block; 0 without a key.
    virtual int EncryptBlock(const void* in, void* out);
    virtual int DecryptBlock(const void* in, void* out);

    // Every whole block, and a partial last block zero-padded. outLength is
    // the bytes the output takes (the length rounded up to whole blocks); a
    // null output only reports it. Input and output may be the same buffer.
    int EncryptEcb(const void* in, std::size_t length, void* out, std::size_t* outLength);
    int DecryptEcb(const void* in, std::size_t length, void* out, std::size_t* outLength);

    int Rounds() const { return m_rounds; }

private:
    int Run(bool encrypt, const void* in, std::size_t length, void* out, std::size_t* outLength);
    evp_cipher_ctx_st* Context(bool encrypt)
    {
        evp_cipher_ctx_st* made = encrypt ? m_encrypt : m_decrypt;
        return made ? made : MakeContext(encrypt);
    }
    evp_cipher_ctx_st* MakeContext(bool encrypt);

    std::uint8_t m_key[32] = {};
    std::size_t m_keyBytes = 0;
    int m_rounds = 0;
    evp_cipher_ctx_st* m_encrypt = nullptr; // owned; made on first use
    evp_cipher_ctx_st* m_decrypt = nullptr; // owned; made on first use
};
