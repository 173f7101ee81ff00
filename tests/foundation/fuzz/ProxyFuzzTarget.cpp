// libFuzzer target of the proxies' answers to the proxy socket's handshake
// (built by tests/fuzz/run-fuzz.sh with clang).
#include "tests/foundation/fuzz/ProxyAnswerInput.h"
#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/QuietLogs.h"

#include <memory>

namespace {

std::unique_ptr<fuzz_proxy::ProxyEnd> proxyEnd;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_logs::QuietDailyLog();
    fuzz_application::Start<QCoreApplication>(argc, argv);
    proxyEnd = std::make_unique<fuzz_proxy::ProxyEnd>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_proxy::FeedProxyAnswer(*proxyEnd, data, size);
    return 0;
}
