// A palette: a name, up to 256 entries of red, green, blue, and the count.
// The global palettes of ".quad" files are kept as these; images that name a
// palette point at its entries.
#pragma once

#include "engine/render/PpsFormat.h"

#include <string_view>

class CColorTable {
public:
    // Fills the table from a ".quad" file held in memory: a 32-byte name, a
    // u16 entry count at byte 32, the entries from byte 34. A null, short or
    // over-long (more than 256 entries) file is refused and leaves the table as it was.
    bool LoadFromQuad(const BYTE* data, std::size_t size);
    // Copies the name and count (clamped to 256) x 3 entry bytes.
    void Set(const BYTE* entries, int count, std::string_view name);
    // The index of the entry nearest to a COLORREF (sum of the absolute cubed
    // channel differences); 0 when nothing comes below 1,000,000 or the table is empty.
    int FindNearest(COLORREF colour) const;

    const BYTE* Entries() const { return m_entries; }
    DWORD Count() const { return m_count; }
    std::string_view Name() const;

private:
    char m_name[kPaletteNameSize] {};
    BYTE m_entries[kMaxPaletteEntries * 3] {};
    DWORD m_count = 0;
};
