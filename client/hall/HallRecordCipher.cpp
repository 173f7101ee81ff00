/*
 * Turns hall records into the plain bytes their handlers read, and plain payloads back into what
 * the hall sends. Opening looks at the type first: a type that is not enciphered passes through as
 * a copy and needs no key. The others need a key and whole blocks before the cipher stage runs.
 * Sealing takes the opposite path, padding before it enciphers.
 */
#include "client/hall/HallRecordCipher.h"

#include "client/hall/HallRecordLog.h"
#include "client/hall/HallRecordTypes.h"
#include "foundation/CipherStage.h"
#include "foundation/CodecFlags.h"

namespace {

constexpr int kHallKeyBits = 128;
constexpr std::size_t kBlockSize = 16;

} // namespace

std::optional<std::vector<std::uint8_t>> OpenHallRecord(
    std::uint32_t recordType, std::span<const std::uint8_t> payload, const CKeySettings::Key* hallKey)
{
    if (!IsEncipheredHallRecord(recordType))
        return std::vector<std::uint8_t>(payload.begin(), payload.end());
    if (!hallKey) {
        LogBadHallRecord(recordType, "no hall key in keys.ini, record cannot be deciphered");
        return std::nullopt;
    }
    // The hall enciphers whole blocks; a partial last block cannot be
    // deciphered and would be read past its end.
    if (payload.size() % kBlockSize != 0) {
        LogBadHallRecord(recordType, "payload of " + std::to_string(payload.size()) + " bytes is not whole blocks");
        return std::nullopt;
    }
    CCipherStage stage;
    std::size_t needed = 0;
    // This first call has no output buffer and only asks for the length; a failure shows in the
    // second call, whose result is tested.
    stage.Transform(
        hallKey->data(), kHallKeyBits, payload.data(), payload.size(), nullptr, 0, &needed, CODEC_AES | CODEC_DECODE);
    std::vector<std::uint8_t> plain(needed);
    if (!stage.Transform(hallKey->data(), kHallKeyBits, payload.data(), payload.size(), plain.data(), plain.size(),
            &needed, CODEC_AES | CODEC_DECODE)) {
        LogBadHallRecord(recordType, "record could not be deciphered");
        return std::nullopt;
    }
    // The zero padding stays on, since its length is not sent, so a handler must accept a payload
    // longer than its record.
    plain.resize(payload.size());
    return plain;
}

std::vector<std::uint8_t> SealHallRecord(std::span<const std::uint8_t> payload, const CKeySettings::Key& hallKey)
{
    // Rounds up to whole blocks: 17 bytes give 32 / 16 * 16 = 32, while 16 stay 16 and 0 stay 0.
    const std::size_t padded = (payload.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
    CCipherStage stage;
    std::vector<std::uint8_t> sealed(CCipherStage::CipherLength(padded));
    std::vector<std::uint8_t> plain(payload.begin(), payload.end());
    plain.resize(padded, 0);
    std::size_t length = 0;
    // Encoding a whole number of blocks adds one block of zeros; the hall sends only the blocks it needs.
    if (!stage.Transform(hallKey.data(), kHallKeyBits, plain.data(), plain.size(), sealed.data(), sealed.size(),
            &length, CODEC_AES | CODEC_ENCODE))
        return {};
    // Cuts off the extra block, so that the size is again the padded one that OpenHallRecord
    // expects.
    sealed.resize(padded);
    return sealed;
}
