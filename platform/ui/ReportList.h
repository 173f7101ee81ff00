// A report list: rows of texts under titled columns, a picture in front of
// each row's first text, a number kept with each row (its item data), rows
// drawn in a font of their own, selection of whole rows. Rows and columns
// are addressed by index as the system's list view addresses them. Clicks,
// double clicks and context-menu requests reach the owner as calls.
#pragma once

#include <QFont>
#include <QImage>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::ui {

class ReportList : public QTreeWidget {
    Q_OBJECT
public:
    // Column formats (the system's values).
    static constexpr int kFormatLeft = 0;
    static constexpr int kFormatRight = 1;
    static constexpr int kFormatCenter = 2;

    explicit ReportList(QWidget* parent = nullptr);

    // --- Columns ---
    // Inserts a column before `index` (at the end when past it); its index.
    int InsertColumn(int index, std::string_view gbkTitle, int width, int format);
    bool DeleteColumn(int index);
    int ColumnCount() const { return m_columns; }
    std::string ColumnTitle(int index) const;
    int ColumnWidth(int index) const;
    int ColumnFormat(int index) const;
    // Whether the user may drag the column's edge.
    void SetColumnResizable(int index, bool resizable);
    int HeaderHeight() const;

    // --- Rows ---
    int ItemCount() const { return topLevelItemCount(); }
    // Inserts a row with its first text before `row` (-1 or past the end: at the end); its index.
    int InsertItem(int row, std::string_view gbkText);
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, std::string_view gbkText);
    std::string GetItemText(int row, int column) const;
    bool SetItemData(int row, std::intptr_t data);
    std::intptr_t GetItemData(int row) const; // 0 for no such row
    // A null picture removes the row's picture.
    bool SetItemImage(int row, const QImage& picture);
    bool HasItemImage(int row) const;
    // The row's picture at the side given; null without one.
    QImage ItemImage(int row, int side) const;
    bool SetItemFont(int row, const QFont& font);
    QFont ItemFont(int row) const;
    // The side of the row pictures (32 or 16).
    void SetImageSide(int side);

    // --- Selection and places ---
    bool SetItemSelected(int row, bool selected);
    bool IsItemSelected(int row) const;
    int SelectedRow() const; // the first selected row, -1 none
    int FocusedRow() const; // -1 none
    // The row at a point of the list's own coordinates (the header included), -1 none.
    int HitTest(const QPoint& listPoint) const;
    // The rectangle of the row's first text in the list's own coordinates.
    QRect ItemLabelRect(int row) const;

    // --- What the owner hears ---
    std::function<void(int row)> onClick;
    std::function<void(int row)> onDoubleClick;
    // A context menu was asked for: the screen point, or (-1, -1) from the keyboard.
    std::function<void(const QPoint& screenPoint)> onContextMenu;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* Row(int row) const;
    Qt::Alignment AlignmentOf(int column) const;

    int m_columns = 0;
};

} // namespace platform::ui
