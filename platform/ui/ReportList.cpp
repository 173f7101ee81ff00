/*
 * Adapts Qt's tree widget into a flat table addressed by row and column index. Each row is a
 * top-level item whose column 0 also holds the row's number and picture, while the header item
 * holds the column titles and formats. Row() turns an index into an item or null, and the row
 * methods rest on that check to answer false, 0 or an empty value for a bad index. m_columns is
 * the count that column checks use, so it has to change together with Qt's own column count.
 * Clicks and context-menu requests leave through the std::function members, which may be unset.
 */
#include "platform/ui/ReportList.h"

#include "platform/ui/UiText.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPixmap>

namespace platform::ui {

namespace {

// The number sits on a row's column 0 and the format on the header item, each under a role above
// Qt::UserRole so that neither meets a role Qt draws from.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kFormatRole = Qt::UserRole + 2;

Qt::Alignment AlignmentOfFormat(int format)
{
    switch (format) {
    case ReportList::kFormatRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ReportList::kFormatCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    // An unknown format counts as left, as does the 0 that ColumnFormat gives for a bad index.
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

ReportList::ReportList(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A new tree widget starts with one column; this brings Qt's count in line with m_columns,
    // which starts at 0.
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Context-menu events sent to the header go to the header widget, so eventFilter has to watch
    // it to see them.
    header()->installEventFilter(this);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // Tested at each click, so the owner may set or clear the handler at any time.
        if (onClick)
            onClick(indexOfTopLevelItem(item));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (onDoubleClick)
            onDoubleClick(indexOfTopLevelItem(item));
    });
}

int ReportList::InsertColumn(int index, std::string_view gbkTitle, int width, int format)
{
    // A negative index appends too, just like one past the end.
    if (index < 0 || index > m_columns)
        index = m_columns;
    QTreeWidgetItem* head = headerItem();
    // Qt keeps columns by count: shift the later titles and texts up by one.
    setColumnCount(++m_columns);
    // Runs from the last column down so that each text is read before it is overwritten. Inserting
    // at 1 into three columns makes four: column 3 takes from 2, then 2 takes from 1, and 1 is
    // free for the new title.
    for (int c = m_columns - 1; c > index; --c) {
        head->setText(c, head->text(c - 1));
        head->setData(c, kFormatRole, head->data(c - 1, kFormatRole));
        header()->resizeSection(c, header()->sectionSize(c - 1));
        for (int r = 0; r < ItemCount(); ++r)
            Row(r)->setText(c, Row(r)->text(c - 1));
    }
    head->setText(index, ToQString(gbkTitle));
    head->setData(index, kFormatRole, format);
    head->setTextAlignment(index, AlignmentOfFormat(format));
    for (int r = 0; r < ItemCount(); ++r) {
        // The old text of this column now stands one to the right, so the copy left here is
        // cleared.
        Row(r)->setText(index, QString());
        Row(r)->setTextAlignment(index, AlignmentOfFormat(format));
    }
    header()->resizeSection(index, width);
    return index;
}

bool ReportList::DeleteColumn(int index)
{
    if (index < 0 || index >= m_columns)
        return false;
    QTreeWidgetItem* head = headerItem();
    // Runs upward, the reverse of InsertColumn, for the same reason. Deleting 1 of four columns
    // moves 2 to 1 and 3 to 2; column 3 is then a duplicate that the lower count cuts off.
    for (int c = index; c + 1 < m_columns; ++c) {
        head->setText(c, head->text(c + 1));
        head->setData(c, kFormatRole, head->data(c + 1, kFormatRole));
        head->setTextAlignment(c, AlignmentOfFormat(head->data(c + 1, kFormatRole).toInt()));
        header()->resizeSection(c, header()->sectionSize(c + 1));
        for (int r = 0; r < ItemCount(); ++r)
            Row(r)->setText(c, Row(r)->text(c + 1));
    }
    setColumnCount(--m_columns);
    return true;
}

std::string ReportList::ColumnTitle(int index) const
{
    if (index < 0 || index >= m_columns)
        return std::string();
    return FromQString(headerItem()->text(index));
}

int ReportList::ColumnWidth(int index) const
{
    return index >= 0 && index < m_columns ? header()->sectionSize(index) : 0;
}

int ReportList::ColumnFormat(int index) const
{
    return index >= 0 && index < m_columns ? headerItem()->data(index, kFormatRole).toInt() : 0;
}

void ReportList::SetColumnResizable(int index, bool resizable)
{
    if (index >= 0 && index < m_columns)
        header()->setSectionResizeMode(index, resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int ReportList::HeaderHeight() const
{
    return header()->isHidden() ? 0 : header()->height();
}

Qt::Alignment ReportList::AlignmentOf(int column) const
{
    return AlignmentOfFormat(ColumnFormat(column));
}

QTreeWidgetItem* ReportList::Row(int row) const
{
    return row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr;
}

int ReportList::InsertItem(int row, std::string_view gbkText)
{
    if (row < 0 || row > ItemCount())
        row = ItemCount();
    auto* item = new QTreeWidgetItem();
    // Replaces the default flags, which would also allow rows to be dragged and dropped on.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    for (int c = 0; c < m_columns; ++c)
        item->setTextAlignment(c, AlignmentOf(c));
    item->setText(0, ToQString(gbkText));
    item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(0));
    // From here on the tree owns the item.
    insertTopLevelItem(row, item);
    return row;
}

bool ReportList::DeleteItem(int row)
{
    QTreeWidgetItem* item = Row(row);
    if (item == nullptr)
        return false;
    // Taking the item out hands its ownership back, so it must be deleted here. Pointers to the
    // row's item are dead afterwards, and later rows move up by one.
    delete takeTopLevelItem(row);
    return true;
}

void ReportList::DeleteAllItems()
{
    clear();
}

bool ReportList::SetItemText(int row, int column, std::string_view gbkText)
{
    QTreeWidgetItem* item = Row(row);
    if (item == nullptr || column < 0 || column >= m_columns)
        return false;
    item->setText(column, ToQString(gbkText));
    return true;
}

std::string ReportList::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = Row(row);
    if (item == nullptr || column < 0 || column >= m_columns)
        return std::string();
    return FromQString(item->text(column));
}

bool ReportList::SetItemData(int row, std::intptr_t data)
{
    QTreeWidgetItem* item = Row(row);
    if (item == nullptr)
        return false;
    // Stored as a 64-bit integer, which QVariant holds directly and GetItemData casts back.
    item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

std::intptr_t ReportList::GetItemData(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    return item ? static_cast<std::intptr_t>(item->data(0, kDataRole).toLongLong()) : 0;
}

bool ReportList::SetItemImage(int row, const QImage& picture)
{
    QTreeWidgetItem* item = Row(row);
    if (item == nullptr)
        return false;
    // An empty icon is what makes HasItemImage answer false again.
    item->setIcon(0, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    return true;
}

bool ReportList::HasItemImage(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    return item && !item->icon(0).isNull();
}

QImage ReportList::ItemImage(int row, int side) const
{
    const QTreeWidgetItem* item = Row(row);
    if (item == nullptr || item->icon(0).isNull())
        return QImage();
    // QIcon shrinks a picture but does not enlarge it: a 16-pixel picture asked for at 32 comes
    // back at 16.
    return item->icon(0).pixmap(side, side).toImage();
}

bool ReportList::SetItemFont(int row, const QFont& font)
{
    QTreeWidgetItem* item = Row(row);
    if (item == nullptr)
        return false;
    // Column 0 gets the font even while there are no columns, because ItemFont reads it from
    // there.
    for (int c = 0; c < std::max(1, m_columns); ++c)
        item->setFont(c, font);
    return true;
}

QFont ReportList::ItemFont(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    return item ? item->font(0) : font();
}

void ReportList::SetImageSide(int side)
{
    setIconSize(QSize(side, side));
}

bool ReportList::SetItemSelected(int row, bool selected)
{
    QTreeWidgetItem* item = Row(row);
    if (item == nullptr)
        return false;
    item->setSelected(selected);
    return true;
}

bool ReportList::IsItemSelected(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    return item && item->isSelected();
}

int ReportList::SelectedRow() const
{
    for (int r = 0; r < ItemCount(); ++r)
        if (Row(r)->isSelected())
            return r;
    return -1;
}

int ReportList::FocusedRow() const
{
    // Qt's current item is kept apart from the selection, so this row need not be the selected
    // one.
    QTreeWidgetItem* item = currentItem();
    return item ? indexOfTopLevelItem(item) : -1;
}

int ReportList::HitTest(const QPoint& listPoint) const
{
    // itemAt expects viewport coordinates, and the viewport begins below the header. With a header
    // 24 high and no frame, a list point at y 30 becomes 6, while one at y 10 becomes -14 and is
    // refused by the next check.
    const QPoint inViewport = viewport()->mapFrom(this, listPoint);
    if (!viewport()->rect().contains(inViewport))
        return -1;
    QTreeWidgetItem* item = itemAt(inViewport);
    return item ? indexOfTopLevelItem(item) : -1;
}

QRect ReportList::ItemLabelRect(int row) const
{
    QTreeWidgetItem* item = Row(row);
    if (item == nullptr)
        return QRect();
    const QRect inViewport = visualItemRect(item);
    // visualItemRect spans all columns, so the width is cut to the first column's; at least 1
    // keeps the rectangle from being empty when that column has no width.
    const QRect first(inViewport.left(), inViewport.top(), std::max(1, ColumnWidth(0)), inViewport.height());
    return QRect(viewport()->mapTo(this, first.topLeft()), first.size());
}

void ReportList::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even without a handler, so the request does not travel on to the parent widget.
    event->accept();
    if (!onContextMenu)
        return;
    // A keyboard request has no meaningful mouse point, and (-1, -1) tells the owner to choose the
    // place.
    onContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
}

bool ReportList::eventFilter(QObject* watched, QEvent* event)
{
    // The header's own requests come as the list's, at their screen point.
    if (watched == header() && event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (onContextMenu)
            onContextMenu(menu->globalPos());
        // Consumed with or without a handler, so the header does not process the request itself.
        return true;
    }
    return QTreeWidget::eventFilter(watched, event);
}

} // namespace platform::ui
