// libFuzzer target of the chat mark-up as the chat text applies it (built by
// tests/fuzz/run-fuzz.sh with clang; QT_QPA_PLATFORM=offscreen). Each input
// is appended as a system line (links allowed) and as a player's line (its
// links removed first); a player's line must never add a link.
#include "client/ui/ChatMarkup.h"
#include "client/ui/ChatRichEdit.h"
#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/QuietLogs.h"

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CChatRichEdit> chat;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_logs::QuietDailyLog();
    fuzz_application::Start<QApplication>(argc, argv);
    chat = std::make_unique<CChatRichEdit>();
    chat->SetDefaultFont();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    chat->AppendMarkup(markup);
    const std::size_t links = chat->LinkCount();
    chat->AppendMarkup(chat_markup::RemoveLinks(markup));
    if (chat->LinkCount() > links)
        std::abort(); // a player's text made a link
    std::int32_t isSigned = 0;
    (void)chat->GetLinkTarget(std::string(markup.substr(0, 16)), &isSigned);
    return 0;
}
