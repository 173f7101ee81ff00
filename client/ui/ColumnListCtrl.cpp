/*
 * Builds a report list's columns from a stored text of bar-separated fields and finds columns by
 * title and rows by item data. Setting the text only stores it; BuildColumns must run for it to
 * take effect, and it discards the columns already there. Both searches scan from the front, so
 * among duplicates the first match wins.
 */
#include "client/ui/ColumnListCtrl.h"

#include "foundation/TextFields.h"
#include "platform/base/GbkText.h"

#include <cstdlib>
#include <vector>

CColumnListCtrl::CColumnListCtrl(QWidget* parent)
    : ReportList(parent)
{
}

void CColumnListCtrl::BuildColumns()
{
    while (ColumnCount() > 0)
        DeleteColumn(0);
    // The split works on a terminated copy, so m_spec stays intact for the next build.
    std::vector<char> text(m_spec.begin(), m_spec.end());
    text.push_back('\0');
    std::vector<char*> fields(kMaxSpecFields, nullptr);
    char* rest = nullptr;
    const int count = SplitBarList(text.data(), fields.data(), kMaxSpecFields, &rest);
    // Integer division drops an incomplete last triple: 7 fields give 2 columns, from fields 0 to
    // 5.
    for (int i = 0; i < count / 3; ++i) {
        const int column = InsertColumn(i, fields[3 * i], std::atoi(fields[3 * i + 1]), std::atoi(fields[3 * i + 2]));
        SetColumnResizable(column, !IsColumnLocked(column));
    }
}

int CColumnListCtrl::FindColumn(std::string_view gbkTitle) const
{
    for (int i = 0; i < ColumnCount(); ++i)
        if (platform::GbkEqualsNoCase(ColumnTitle(i), gbkTitle))
            return i;
    return -1;
}

int CColumnListCtrl::FindItemByData(std::intptr_t value) const
{
    for (int row = 0; row < ItemCount(); ++row)
        if (GetItemData(row) == value)
            return row;
    return -1;
}

void CColumnListCtrl::AddExtendedStyle(DWORD bits)
{
    m_extendedStyle |= bits;
    setSelectionBehavior(
        (m_extendedStyle & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CColumnListCtrl::DeselectAll()
{
    for (int row = 0; row < ItemCount(); ++row)
        SetItemSelected(row, false);
}

int CColumnListCtrl::IsColumnLocked(int index) const
{
    if (index < 0 || index >= kMaxColumns)
        return 0;
    return m_locked[static_cast<std::size_t>(index)] == 1 ? 1 : 0;
}
