// Encode and decode of one payload with the connection's settings (AES on,
// compression off) and with both stages on, beside a baseline that does the
// same work with zlib and EVP directly (cipher contexts kept): the same copies, the same header
// bytes, the same zlib pieces and flushes.
#include "foundation/CodecFlags.h"
#include "foundation/PacketCodec.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <openssl/evp.h>
#include <random>
#include <vector>
#include <zlib.h>

namespace {

const std::uint8_t kKey[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

std::vector<std::uint8_t> Payload(std::size_t n)
{
    // Game-like data: small integers and repeated records, so zlib has work.
    std::mt19937 rng(42);
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i % 64 < 16) ? rng() % 40 : i % 7);
    return b;
}

// Raw EVP as a connection would use it: one context per direction, made
// and keyed once, then only updated for each payload.
class KeptAes {
public:
    KeptAes()
    {
        for (int encrypt : { 0, 1 }) {
            m_contexts[encrypt] = EVP_CIPHER_CTX_new();
            EVP_CipherInit_ex(m_contexts[encrypt], EVP_aes_128_ecb(), nullptr, kKey, nullptr, encrypt);
            EVP_CIPHER_CTX_set_padding(m_contexts[encrypt], 0);
        }
    }
    KeptAes(const KeptAes&) = delete;
    KeptAes& operator=(const KeptAes&) = delete;
    ~KeptAes()
    {
        for (EVP_CIPHER_CTX* context : m_contexts)
            EVP_CIPHER_CTX_free(context);
    }
    void Run(bool encrypt, const std::uint8_t* in, std::size_t n, std::uint8_t* out)
    {
        int produced = 0;
        EVP_CipherUpdate(m_contexts[encrypt ? 1 : 0], out, &produced, in, static_cast<int>(n));
    }

private:
    EVP_CIPHER_CTX* m_contexts[2] = {};
};

void Deflate(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out)
{
    z_stream z {};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    for (std::size_t done = 0; done < n;) {
        const std::size_t piece = std::min<std::size_t>(32768, n - done);
        z.next_in = const_cast<Bytef*>(in + done);
        z.avail_in = static_cast<uInt>(piece);
        do {
            const std::size_t at = out.size();
            out.resize(at + 4096);
            z.next_out = out.data() + at;
            z.avail_out = 4096;
            deflate(&z, Z_SYNC_FLUSH);
            out.resize(at + 4096 - z.avail_out);
        } while (z.avail_out == 0);
        done += piece;
    }
    deflateEnd(&z);
}

void Inflate(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>& out)
{
    z_stream z {};
    inflateInit(&z);
    for (std::size_t done = 0; done < n;) {
        const std::size_t piece = std::min<std::size_t>(4096, n - done);
        z.next_in = const_cast<Bytef*>(in + done);
        z.avail_in = static_cast<uInt>(piece);
        do {
            const std::size_t at = out.size();
            out.resize(at + 32768);
            z.next_out = out.data() + at;
            z.avail_out = 32768;
            inflate(&z, Z_SYNC_FLUSH);
            out.resize(at + 32768 - z.avail_out);
        } while (z.avail_out == 0);
        done += piece;
    }
    inflateEnd(&z);
}

std::uint32_t Settings(int both)
{
    return both ? CODEC_ZLIB : 0;
}

void BM_CodecEncode(benchmark::State& state)
{
    const auto payload = Payload(static_cast<std::size_t>(state.range(0)));
    CPacketCodec codec(kKey, 128, CODEC_AES, Settings(static_cast<int>(state.range(1))));
    // The stream is kept as the packet socket keeps its payload, so that
    // the codec's own kept buffer and this one settle at their size, and
    // the payload is put behind room for the headers as the socket puts it.
    CByteStream s;
    for (auto _ : state) {
        s.Truncate(0);
        s.AppendSpace(CPacketCodec::kHeadRoom);
        s.Append(payload.data(), static_cast<std::uint32_t>(payload.size()));
        codec.EncodeInPlace(s);
        benchmark::DoNotOptimize(s.Data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

// The baselines keep their buffers from one run to the next: the cost of
// the work itself, with no allocation at all.
void BM_BaselineEncode(benchmark::State& state)
{
    const auto payload = Payload(static_cast<std::size_t>(state.range(0)));
    const bool both = state.range(1) != 0;
    std::vector<std::uint8_t> zipped, plain, out;
    KeptAes aes;
    for (auto _ : state) {
        const std::uint8_t* body = payload.data();
        std::size_t bodyLength = payload.size();
        if (both) {
            zipped.clear();
            Deflate(payload.data(), payload.size(), zipped);
            body = zipped.data();
            bodyLength = zipped.size();
        }
        const std::size_t inner = 20 + bodyLength;
        const std::size_t d = inner / 16 * 16 + 16;
        plain.assign(20, 0);
        plain.insert(plain.end(), body, body + bodyLength);
        plain.resize(d, 0);
        out.resize(20 + d);
        aes.Run(true, plain.data(), d, out.data() + 20);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

void BM_CodecDecode(benchmark::State& state)
{
    const auto payload = Payload(static_cast<std::size_t>(state.range(0)));
    CPacketCodec codec(kKey, 128, CODEC_AES, Settings(static_cast<int>(state.range(1))));
    CByteStream encoded;
    encoded.Append(payload.data(), static_cast<std::uint32_t>(payload.size()));
    codec.Process(encoded, CODEC_ENCODE);
    CByteStream s;
    for (auto _ : state) {
        s.Truncate(0);
        s.Append(encoded.Data(), encoded.Size());
        codec.Process(s, CODEC_DECODE);
        benchmark::DoNotOptimize(s.Data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

void BM_BaselineDecode(benchmark::State& state)
{
    const auto payload = Payload(static_cast<std::size_t>(state.range(0)));
    const bool both = state.range(1) != 0;
    CPacketCodec codec(kKey, 128, CODEC_AES, Settings(static_cast<int>(state.range(1))));
    CByteStream encoded;
    encoded.Append(payload.data(), static_cast<std::uint32_t>(payload.size()));
    codec.Process(encoded, CODEC_ENCODE);
    const std::size_t d = encoded.Size() - 20;
    std::vector<std::uint8_t> input, plain(d), out;
    KeptAes aes;
    for (auto _ : state) {
        input.assign(encoded.Data(), encoded.Data() + encoded.Size()); // as received
        aes.Run(false, input.data() + 20, d, plain.data());
        out.clear();
        if (both) {
            std::uint32_t zlen = 0;
            std::memcpy(&zlen, plain.data() + 16, 4);
            Inflate(plain.data() + 20, zlen, out);
        } else {
            out.assign(plain.begin() + 20, plain.begin() + 20 + static_cast<std::ptrdiff_t>(payload.size()));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "bytes", "zlib" });
    for (int both : { 0, 1 })
        for (int n : { 1024, 65536 })
            b->Args({ n, both });
}

BENCHMARK(BM_CodecEncode)->Apply(Sizes);
BENCHMARK(BM_BaselineEncode)->Apply(Sizes);
BENCHMARK(BM_CodecDecode)->Apply(Sizes);
BENCHMARK(BM_BaselineDecode)->Apply(Sizes);

} // namespace
