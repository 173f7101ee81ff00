// What a codec has deciphered of a message whose bytes are still coming
// in (CPacketCodec::DecipherArrived): the payload so far, at its final
// place, and how far the cipher stage has been followed. Kept by the
// receiver with its reassembly buffer and reset for each message.
#pragma once

#include "foundation/ByteStream.h"

#include <cstdint>

struct ArrivingMessage {
    enum class State {
        Waiting, // not enough of the message yet to know its stages
        Deciphering, // an enciphered plain payload: followed as it comes
        LeftToDecode, // anything else: decoded whole at the end
    };

    State state = State::Waiting;
    std::uint32_t cipherLength = 0; // bytes of the cipher stage's data
    std::int32_t inputLength = 0; // the cipher stage's input, as its header says
    std::uint32_t payloadLength = 0;
    std::uint32_t deciphered = 0; // bytes of the cipher stage's data done
    std::uint64_t arrived = 0; // bytes of the message followed, its headers included
    std::uint8_t carry[16] = {}; // the start of a block that has not all come
    std::uint32_t carryLength = 0;
    CByteStream plain; // the payload, valid up to deciphered - the inner header

    void Reset()
    {
        state = State::Waiting;
        cipherLength = 0;
        inputLength = 0;
        payloadLength = 0;
        deciphered = 0;
        arrived = 0;
        carryLength = 0;
        plain.Truncate(0);
    }
};
