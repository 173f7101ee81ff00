// The TCP connection of one HTTP GET: a socket of its own (closed when the
// object goes) whose connect, sends and receives all wait at most until one
// deadline and give up at once when the caller asks them to stop.
#pragma once

#include "client/notice/HttpGet.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

class CHttpGetSocket {
public:
    using Clock = std::chrono::steady_clock;

    CHttpGetSocket(Clock::time_point deadline, std::stop_token stop);
    CHttpGetSocket(const CHttpGetSocket&) = delete;
    CHttpGetSocket& operator=(const CHttpGetSocket&) = delete;
    ~CHttpGetSocket();

    // Looks the name up and connects to the first of its addresses that answers.
    HttpGetError Connect(const std::string& host, std::uint16_t port);
    HttpGetError SendAll(std::span<const std::uint8_t> bytes);
    // Some bytes into the buffer (received = 0: the peer ended the connection).
    HttpGetError Receive(std::span<std::uint8_t> buffer, std::size_t& received);

private:
    // None once the socket is ready; TimedOut or Stopped else.
    HttpGetError WaitFor(short events) const;
    HttpGetError ConnectTo(const void* address, unsigned addressLength, int family);
    void Close();

    Clock::time_point m_deadline;
    std::stop_token m_stop;
    int m_fd = -1;
};
