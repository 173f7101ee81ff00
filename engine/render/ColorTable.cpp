/*
 * Fills a palette from file bytes or from memory and finds its closest entry to a colour. Both
 * ways of filling leave a count of at most 256, which bounds the search; entry bytes past the
 * count may remain from an earlier palette. Loading a file checks everything before it changes a
 * member, while a direct set clamps the count and cuts the name.
 */
#include "engine/render/ColorTable.h"

#include "engine/core/EngineLog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kQuadHeaderSize = kPaletteNameSize + 2;

// Negating the first factor makes a negative cube positive: -2 gives 2 * -2 * -2 = 8.
int AbsCube(int d)
{
    return d < 0 ? -d * d * d : d * d * d;
}

} // namespace

bool CColorTable::LoadFromQuad(const BYTE* data, std::size_t size)
{
    if (data == nullptr)
        return false;
    ByteReader in(data, size);
    char name[kPaletteNameSize];
    in.Bytes(name, sizeof name);
    const WORD count = in.U16();
    if (!in.Ok()) {
        WriteGameLog("quad:调色板文件长度不足%zu字节", kQuadHeaderSize);
        return false;
    }
    if (count > kMaxPaletteEntries) {
        WriteGameLog("quad:调色板颜色数%u超过256", static_cast<unsigned>(count));
        return false;
    }
    // Three bytes an entry: 256 entries need 768 bytes after the header.
    if (in.Remaining() < static_cast<std::size_t>(count) * 3) {
        WriteGameLog("quad:调色板数据不完整");
        return false;
    }
    std::memcpy(m_name, name, sizeof m_name);
    // A name that fills all 32 bytes loses its last one to the terminator.
    m_name[sizeof m_name - 1] = '\0';
    std::memcpy(m_entries, in.Here(), static_cast<std::size_t>(count) * 3);
    m_count = count;
    return true;
}

void CColorTable::Set(const BYTE* entries, int count, std::string_view name)
{
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, name.data(), std::min(name.size(), sizeof m_name - 1));
    m_count = static_cast<DWORD>(std::clamp(count, 0, static_cast<int>(kMaxPaletteEntries)));
    if (entries != nullptr)
        std::memcpy(m_entries, entries, m_count * 3);
    else
        m_count = 0;
}

int CColorTable::FindNearest(COLORREF colour) const
{
    const int red = GetRValue(colour);
    const int green = GetGValue(colour);
    const int blue = GetBValue(colour);
    // Equals 100 cubed, so an entry off by 100 in one channel is not below it, while one off by 99
    // (970,299) is.
    int best = 1'000'000;
    int bestIndex = 0;
    for (DWORD i = 0; i < m_count; ++i) {
        const BYTE* e = m_entries + i * 3;
        const int distance = AbsCube(red - e[0]) + AbsCube(green - e[1]) + AbsCube(blue - e[2]);
        if (distance == 0)
            return static_cast<int>(i);
        // On a tie the lower index stays.
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<int>(i);
        }
    }
    return bestIndex;
}

std::string_view CColorTable::Name() const
{
    return std::string_view(m_name, strnlen(m_name, sizeof m_name));
}
