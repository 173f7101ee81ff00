/*
 * Turns the program's arguments into the launch values the hall passes. JoinCommandLineArguments
 * makes one GBK line of them, Parse splits it at the bars and converts the fields by position, and
 * ApplyRoomWords copies the optional words into a room block. Only too few fields make Parse fail;
 * a numeric field without digits counts as 0.
 */
#include "client/hall/HallCommandLine.h"

#include "foundation/TextFields.h"
#include "platform/base/GbkText.h"

#include <climits>
#include <vector>

namespace {

// The C library's decimal conversion: leading blanks, a sign, digits; an
// empty or non-numeric field is 0. Out-of-range values are held at the ends
// of the 32-bit range instead of overflowing.
std::int32_t DecimalField(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the 64-bit value from overflowing, however long the field
        // is. The cap is 2147483648, one above INT_MAX, so that -2147483648 can still be reached;
        // a positive value is lowered to 2147483647 further down.
        if (value > static_cast<std::int64_t>(INT_MAX) + 1)
            value = static_cast<std::int64_t>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<std::int32_t>(value);
}

std::vector<std::string> SplitFields(std::string_view text, std::size_t maxFields)
{
    std::string copy(text);
    std::vector<char*> pointers(maxFields, nullptr);
    char* rest = nullptr;
    const int count = SplitBarList(copy.data(), pointers.data(), static_cast<int>(maxFields), &rest);
    // The fields become strings of their own here, before the local buffer goes.
    return std::vector<std::string>(pointers.begin(), pointers.begin() + count);
}

} // namespace

std::optional<HallCommandLine> HallCommandLine::Parse(std::string_view commandLine, std::int32_t defaultPort)
{
    if (!commandLine.empty() && commandLine.front() == '"') {
        commandLine.remove_prefix(1);
        if (!commandLine.empty())
            commandLine.remove_suffix(1);
    }
    const std::vector<std::string> fields = SplitFields(commandLine, kMaxSplitFields);
    if (fields.size() < kMinFields)
        return std::nullopt;

    // The index is not checked here: 0 to 8 are covered by the minimum of 9 fields, and higher
    // ones are read only after present has agreed.
    auto number = [&](std::size_t i) { return DecimalField(fields[i]); };
    auto present = [&](std::size_t i) { return i < fields.size(); };

    HallCommandLine line;
    line.nGameId = number(0);
    line.serverHost = platform::GbkTruncate(fields[1], kMaxHostLength);
    line.nRoomId = number(2);
    line.nHallWindow = static_cast<std::uint32_t>(number(3));
    line.nHallValue = number(4);
    line.nUserId = number(5);
    line.nTableNo = number(6);
    line.nChair = number(7);
    line.nLookOn = number(8);
    if (present(9))
        line.nRelaunched = number(9);
    if (present(10))
        line.title = platform::GbkTruncate(fields[10], kMaxTitleLength);
    if (present(11))
        line.nServerPort = number(11);
    // This catches a port field that is absent, empty or not a number, since each of these leaves
    // 0.
    if (line.nServerPort == 0)
        line.nServerPort = defaultPort;
    if (present(12))
        line.roomFlags = number(12);
    if (present(13))
        line.roomOptions = number(13);
    if (present(14))
        line.roomWord = number(14);
    return line;
}

void HallCommandLine::ApplyRoomWords(RoomBlock& room) const
{
    // A word sent as 0 is written too, while one absent from the command line leaves the block's
    // value standing.
    if (roomFlags)
        room.nRoomFlags = *roomFlags;
    if (roomOptions)
        room.nRoomOptions = *roomOptions;
    if (roomWord)
        room.nRoomWord = *roomWord;
}

std::string JoinCommandLineArguments(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        // The space rejoins a list that was split into several arguments, such as one with a blank
        // in its title.
        if (i > 1)
            line += ' ';
        // The system hands a program its arguments in UTF-8 (a hall on this
        // system converts its GBK line so); the client reads GBK.
        line += platform::Utf8ToGbk(argv[i]);
    }
    return line;
}
