// The engine's console of slash commands, for diagnostics, and the two
// statistics boxes it shows.
#include "engine/core/EngineHostHooks.h"
#include "engine/objects/GameBase.h"
#include "engine/objects/MessageBoxRequest.h"
#include "engine/objects/ScriptSystemObject.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

namespace {

// The statistics boxes: centred, small (they grow to their text), one 确定.
constexpr LONG kStatsDuration = 1000;
constexpr LONG kStatsWidth = 100;
constexpr LONG kStatsHeight = 80;
// The values stand out in red between white labels.
constexpr int kValueColour = 255;
// Both colours are printed into the tags as decimal numbers, so this one appears as 16777215. Red
// is the low byte, which is why 255 alone gives red.
constexpr int kLabelColour = 0xFFFFFF;

// Brings a 64-bit count into the int that the %d fields expect. A total of 3221225472 bytes is
// shown as 2147483647 instead of wrapping to a negative number.
int Clamped(std::uint64_t value)
{
    return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
}

} // namespace

// Returns 1 when the text is a known command and 0 otherwise, null included. The 1 says only that
// a command was run, not how it went.
int CGameBase::DoConsoleCommand(const char* text)
{
    // This has to precede the string_view below, which can't be built from a null pointer.
    if (text == nullptr)
        return 0;
    struct Command {
        std::string_view word;
        // A plain function pointer is enough because the lambdas capture nothing; that also lets
        // the table be constexpr. The engine is handed in as the argument, so a new command needs
        // only a new row.
        void (*run)(CGameBase& engine);
    };
    // Whole words, byte for byte: a word with a blank after it or in
    // capitals is no command.
    static constexpr Command kCommands[] = {
        { "/showsystem", [](CGameBase& e) { e.ShowSystemInfo(); } },
        { "/logon", [](CGameBase& e) { e.SetLogOn(true); } },
        { "/logoff", [](CGameBase& e) { e.SetLogOn(false); } },
        { "/showfps", [](CGameBase& e) { e.SetShowFrameCost(1); } },
        { "/hidefps", [](CGameBase& e) { e.SetShowFrameCost(0); } },
        { "/invalidate need", [](CGameBase& e) { e.SetFullRedraw(0); } },
        { "/invalidate fullscreen", [](CGameBase& e) { e.SetFullRedraw(1); } },
        { "/show invalidatearea", [](CGameBase& e) { e.SetShowDirtyRects(1); } },
        { "/hide invalidatearea", [](CGameBase& e) { e.SetShowDirtyRects(0); } },
        { "/endgame", [](CGameBase&) { PostQuitToMainWindow(); } },
        { "/showgameset", [](CGameBase& e) { e.ShowGameSet(); } },
        // The game's own diagnostics, if it has any.
        { "/hook", [](CGameBase& e) { e.OnConsoleHook(); } },
    };
    // Comparing views checks length as well as bytes: "/showfps " has nine characters against
    // eight in the table and doesn't match.
    const std::string_view word(text);
    for (const Command& command : kCommands) {
        if (word == command.word) {
            command.run(*this);
            return 1;
        }
    }
    return 0;
}

// Collects the counts first, then prints them into one marked-up text for the box. Each label
// takes three arguments: value colour, value, and the label colour to return to.
void CGameBase::ShowSystemInfo()
{
    const ResourceManager& resources = GetResourceManager();
    // The script system may be absent; both script counts then show as 0.
    const ScriptSystemObject* scripts = GetScriptSystem();
    // The order here is tied to the labels in the format string by index, from entities at 0 to
    // running scripts at 10. A new count needs its label and its three arguments in the same
    // place, since a mismatch with the format is undefined behaviour.
    const int values[] = {
        static_cast<int>(m_objectManager.EntityCount()),
        static_cast<int>(m_objectManager.ControlCount()),
        static_cast<int>(m_objectManager.ApplyCount()),
        resources.GetResourceCount(),
        resources.GetPaletteCount(),
        static_cast<int>(m_objectManager.ObjectCount()),
        Clamped(resources.GetMemResTotal()),
        static_cast<int>(m_objectManager.EventCount()),
        resources.GetSampleCount(),
        scripts != nullptr ? scripts->GetLoadedCount() : 0,
        scripts != nullptr ? scripts->GetRunningCount() : 0,
    };
    // The buffer has the message box's own text size. A longer text is cut to fit, terminator
    // included, and the cut may fall inside a tag.
    char text[MessageBoxRequest::kTextSize];
    std::snprintf(text, sizeof text,
        "<rightmargin=20;leftmargin=20> 实体：<color=%d>%d<color=%d;break> 控件：<color=%d>%d<color=%d;break> "
        "动画申请：<color=%d>%d<color=%d;break> 资源：<color=%d>%d<color=%d;break> "
        "调色板：<color=%d>%d<color=%d;break> 核心类：<color=%d>%d<color=%d;break> "
        "系统内存：<color=%d>%d<color=%d;break> 消息：<color=%d>%d<color=%d;break> "
        "音效：<color=%d>%d<color=%d;break> 加载脚本：<color=%d>%d<color=%d;break> "
        "运行脚本：<color=%d>%d<color=%d;break>",
        kValueColour, values[0], kLabelColour, kValueColour, values[1], kLabelColour, kValueColour, values[2],
        kLabelColour, kValueColour, values[3], kLabelColour, kValueColour, values[4], kLabelColour, kValueColour,
        values[5], kLabelColour, kValueColour, values[6], kLabelColour, kValueColour, values[7], kLabelColour,
        kValueColour, values[8], kLabelColour, kValueColour, values[9], kLabelColour, kValueColour, values[10],
        kLabelColour);
    ShowTextBox(
        text, MSGBOX_BUTTONS, kStatsDuration, kTextBoxCentred, kTextBoxCentred, kStatsWidth, kStatsHeight, 0, 0, 0);
}

// Shows logical width and height, device width and height, and mouse speed, in that order. The
// casts to int are there because %d reads exactly an int from the variable arguments.
void CGameBase::ShowGameSet()
{
    char text[MessageBoxRequest::kTextSize];
    // "/c" and "/n" are no tags of the mark-up: they show as they stand.
    std::snprintf(text, sizeof text,
        "屏幕逻辑宽度:/c(%d)%d/c(%d)/n 屏幕逻辑高度:/c(%d)%d/c(%d)/n\t屏幕设备宽度:/c(%d)%d/c(%d)/n "
        "屏幕设备高度:/c(%d)%d/c(%d)/n 鼠标移动速度:/c(%d)%d/c(%d)/n",
        kValueColour, static_cast<int>(m_logicalWidth), kLabelColour, kValueColour, static_cast<int>(m_logicalHeight),
        kLabelColour, kValueColour, static_cast<int>(m_deviceWidth), kLabelColour, kValueColour,
        static_cast<int>(m_deviceHeight), kLabelColour, kValueColour, static_cast<int>(m_mouseSpeed), kLabelColour);
    // Opened with the same duration, centring and starting size as the system box, so a change to
    // the shared constants affects both.
    ShowTextBox(
        text, MSGBOX_BUTTONS, kStatsDuration, kTextBoxCentred, kTextBoxCentred, kStatsWidth, kStatsHeight, 0, 0, 0);
}
