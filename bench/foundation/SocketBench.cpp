// Round trips of small requests, and one 1 MiB request, through the packet
// socket to the loopback test server, beside a raw TCP echo on blocking
// sockets in the same run.
#include "foundation/CodecFlags.h"
#include "foundation/PacketSocket.h"
#include "tests/foundation/TestPacketServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::kTestGreeting;
using testing_support::kTestKey;
using testing_support::ReceivedMessage;
using testing_support::TestPacketServer;

constexpr int kBatch = 50;

// CPU time of the whole process (client, socket thread and test peer): on a
// shared machine the wall-clock rates swing with the load, the work per
// round trip much less.
double ProcessCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void ReportCpuPerRoundTrip(benchmark::State& state, double cpuSeconds)
{
    const double trips = static_cast<double>(state.iterations()) * kBatch;
    if (trips > 0)
        state.counters["cpu_us_per_trip"] = cpuSeconds * 1e6 / trips;
}

// One thread that lives as long as a benchmark, as the client's
// communication thread lives as long as its connection: each batch is
// handed to it and timed there, so that no thread is made per batch.
class BatchThread {
public:
    BatchThread()
        : m_thread([this] { Loop(); })
    {
    }
    BatchThread(const BatchThread&) = delete;
    BatchThread& operator=(const BatchThread&) = delete;
    ~BatchThread()
    {
        {
            std::lock_guard guard(m_lock);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    double Run(const std::function<double()>& batch)
    {
        std::unique_lock guard(m_lock);
        m_batch = &batch;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_batch == nullptr; });
        return m_seconds;
    }

private:
    void Loop()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_changed.wait(guard, [this] { return m_quit || m_batch != nullptr; });
            if (m_quit)
                return;
            guard.unlock();
            const double seconds = (*m_batch)();
            guard.lock();
            m_seconds = seconds;
            m_batch = nullptr;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    const std::function<double()>* m_batch = nullptr;
    double m_seconds = 0;
    bool m_quit = false;
    std::thread m_thread;
};

// range(0): request bytes; range(1): 1 = requests from the user-interface
// thread (the modal wait), 0 = from another thread (a plain event wait).
void PacketRoundTrips(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const bool modal = state.range(1) != 0;
    TestPacketServer server;
    std::atomic<bool> wrongLength { false };
    // As the raw echo, the peer answers with four bytes and keeps no copy
    // of what it got; it still checks every packet and decodes the message.
    server.SetResponder(
        [size, &wrongLength](TestPacketServer& s, const ReceivedMessage& m) {
            if (m.dataLength != size)
                wrongLength = true;
            s.Reply(m, m.code + 1, { 1, 2, 3, 4 });
        },
        TestPacketServer::Data::LengthOnly);
    CPacketSocket socket(kTestKey, 128, CODEC_AES, 0, 1, 4000);
    if (!socket.Create("127.0.0.1", server.Port(), 5, 0, 0, 0, kTestGreeting, 21, 10000) || !server.Accept()) {
        state.SkipWithError("cannot connect");
        return;
    }
    MessageBlock request;
    request.head[1] = 201000;
    request.length = static_cast<std::int32_t>(size);
    request.data = std::make_unique<std::uint8_t[]>(size);
    std::memset(request.data.get(), 7, size);
    ContextBlock context;
    context.wantResponse = 1;
    std::atomic<bool> failed { false };
    double cpu = 0;
    const std::function<double()> batch = [&] {
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            MessageBlock reply;
            int timedOut = 0;
            if (!socket.SendRequest(context, request, &reply, &timedOut, 5000, 0, 0, 1, nullptr, 0))
                failed = true;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::optional<BatchThread> worker;
    if (!modal)
        worker.emplace();
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const double seconds = modal ? batch() : worker->Run(batch);
        cpu += ProcessCpuSeconds() - cpuBefore;
        state.SetIterationTime(seconds);
        if (failed || wrongLength) {
            state.SkipWithError(failed ? "request failed" : "the peer decoded another length");
            break;
        }
    }
    socket.Close();
    ReportCpuPerRoundTrip(state, cpu);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBatch);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size) * kBatch);
}

// The same exchange without any packet code: size bytes out, 4 bytes back.
void RawEchoRoundTrips(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &l);
    std::thread server([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::vector<std::uint8_t> buffer(size);
        for (;;) {
            std::size_t got = 0;
            while (got < size) {
                const ssize_t n = ::recv(fd, buffer.data() + got, size - got, 0);
                if (n <= 0) {
                    ::close(fd);
                    return;
                }
                got += static_cast<std::size_t>(n);
            }
            ::send(fd, buffer.data(), 4, MSG_NOSIGNAL);
        }
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    std::vector<std::uint8_t> out(size, 7), back(4);
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            std::size_t sent = 0;
            while (sent < size)
                sent += static_cast<std::size_t>(std::max<ssize_t>(0, ::send(fd, out.data() + sent, size - sent, 0)));
            std::size_t got = 0;
            while (got < 4)
                got += static_cast<std::size_t>(std::max<ssize_t>(1, ::recv(fd, back.data() + got, 4 - got, 0)));
        }
        cpu += ProcessCpuSeconds() - cpuBefore;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    ::close(fd);
    server.join();
    ::close(listener);
    ReportCpuPerRoundTrip(state, cpu);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBatch);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size) * kBatch);
}

BENCHMARK(PacketRoundTrips)
    ->ArgNames({ "bytes", "modal" })
    ->Args({ 64, 0 })
    ->Args({ 64, 1 })
    ->Args({ 1 << 20, 0 })
    ->UseManualTime();
BENCHMARK(RawEchoRoundTrips)->ArgName("bytes")->Arg(64)->Arg(1 << 20)->UseManualTime();

} // namespace
