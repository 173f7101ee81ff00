// One remote end point of a packet socket: its receive and reassembly
// buffers, its counters, and the response a requester waits for.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/MessageBlock.h"
#include "platform/base/Sync.h"

#include <atomic>
#include <mutex>
#include <string>

struct PeerContext {
    std::atomic<int> busy { 0 }; // above 0: sends are refused (raised by Close)
    platform::Event responseEvent { true, false };

    // Under responseLock: the expectation, the response being assembled and
    // the stored response. The stored response carries its serial, so that a
    // requester takes only its own reply and a late reply can neither reach
    // the next request nor clear its expectation.
    std::mutex responseLock;
    MessageBlock response;
    std::int32_t responseSerial = 0;
    CByteStream responseParts;
    std::int32_t expectedSerial = 0;
    std::int32_t lastResponsePart = 0;

    // Socket thread only.
    CByteStream receiveBuffer;
    CByteStream messageBuffer;
    std::int32_t currentSerial = 0;
    std::int32_t lastMessagePart = 0;
    bool inputBroken = false; // framing lost after a bad length word: later bytes are dropped

    std::atomic<std::int32_t> messageCounter { 0 };
    std::atomic<std::int32_t> partCounter { 0 };
};

// "host:port" (a null host counts as empty); the host part at most 31 bytes.
std::string MakePeerKey(const char* host, int port);
