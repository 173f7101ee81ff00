// The player list's report list: its columns come from one text of
// '|'-separated fields, three per column (title, width in pixels, format 0
// left, 1 right, 2 centre); columns are found by title and rows by their
// item data. Each column has a lock flag that keeps the user from dragging
// its edge; nothing locks a column, so all stay free.
//
// The system's list also has an owner-drawn flat header class, but no
// header item is ever owner-drawn there, so the toolkit's own header is
// what shows and no header drawing of our own exists.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/ui/ReportList.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CColumnListCtrl : public platform::ui::ReportList {
    Q_OBJECT
public:
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxSpecFields = 1024;
    static constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;

    explicit CColumnListCtrl(QWidget* parent = nullptr);

    void SetColumnSpec(std::string_view gbkSpec) { m_spec = gbkSpec; }
    const std::string& ColumnSpec() const { return m_spec; }
    // Deletes every column and builds count / 3 columns from the column text (title|width|format triples).
    void BuildColumns();
    // The first column whose title equals the text without regard to case, else -1.
    int FindColumn(std::string_view gbkTitle) const;
    // The first row whose item data equals the value, else -1.
    int FindItemByData(std::intptr_t value) const;
    void AddExtendedStyle(DWORD bits);
    DWORD ExtendedStyle() const { return m_extendedStyle; }
    void DeselectAll();
    // 0 for an index outside the flags.
    int IsColumnLocked(int index) const;

private:
    std::string m_spec;
    std::array<std::int32_t, kMaxColumns> m_locked {};
    DWORD m_extendedStyle = 0;
};
