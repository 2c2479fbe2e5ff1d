#include "diagram/MeasurePanel.h"

#include "diagram/DiagramTexts.h"
#include "diagram/NumberText.h"
#include "diagram/TextCellDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace plotvane {

namespace {

// The view's editing state is protected; the panel needs to know it so that
// neither a refresh nor Ctrl+C tramples on a band being typed.
class MeasureTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    bool editing() const { return state() == EditingState; }
};

bool isEditing(const QTableWidget* t)
{
    return static_cast<const MeasureTable*>(t)->editing();
}

} // namespace

MeasurePanel::MeasurePanel(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), table_(new MeasureTable(this))
{
    setObjectName(QStringLiteral("MeasurePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    title_->setObjectName(QStringLiteral("MeasureTitle"));
    title_->setCursor(Qt::SizeVerCursor);
    title_->installEventFilter(this);
    layout->addWidget(title_);
    table_->setObjectName(QStringLiteral("MeasureTable"));
    table_->setColumnCount(MeasureColumnCount);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // A cursor move rewrites dozens of cells; the standard delegate lays out
    // each text several times to paint it.
    table_->setItemDelegate(new TextCellDelegate(table_));
    table_->installEventFilter(this);
    layout->addWidget(table_, 1);
    connect(table_, &QTableWidget::itemChanged, this, &MeasurePanel::cellEdited);
    retext();
}

void MeasurePanel::retext()
{
    table_->setHorizontalHeaderLabels(measureHeadings());
    const QString name = texts::T(1549);
    setAccessibleName(name);
    table_->setAccessibleName(name);
    title_->setAccessibleName(name);
    if (!rows_.empty())
        showRows(title(), rows_);
}

QString MeasurePanel::title() const
{
    return title_->text();
}

void MeasurePanel::showRows(const QString& title, const std::vector<MeasureRow>& rows)
{
    filling_ = true;
    if (title_->text() != title)
        title_->setText(title);
    rows_ = rows;
    if (table_->rowCount() != int(rows.size()))
        table_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QStringList cells = measureCells(rows[size_t(r)]);
        for (int c = 0; c < MeasureColumnCount; ++c) {
            QTableWidgetItem* item = table_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (c == ColBandLow || c == ColBandHigh)
                    f |= Qt::ItemIsEditable;
                item->setFlags(f);
                if (c != ColSeries)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(r, c, item);
            }
            // Only changed cells: a cursor move rewrites a few of them.
            if (item->text() != cells[c] && !(isEditing(table_) && table_->currentItem() == item))
                item->setText(cells[c]);
        }
    }
    filling_ = false;
}

void MeasurePanel::cellEdited(QTableWidgetItem* item)
{
    if (filling_ || !item)
        return;
    const int r = item->row();
    const int c = item->column();
    if (r < 0 || r >= int(rows_.size()) || (c != ColBandLow && c != ColBandHigh))
        return;
    Band band = rows_[size_t(r)].band;
    const std::optional<double> v = readNumber(item->text());
    (c == ColBandLow ? band.low : band.high) = v;
    emit bandEdited(r, band);
}

void MeasurePanel::copyToClipboard() const
{
    QApplication::clipboard()->setText(copyText());
}

bool MeasurePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->matches(QKeySequence::Copy) && !isEditing(table_)) {
            if (event->type() == QEvent::KeyPress)
                copyToClipboard();
            event->accept();
            return true;
        }
    }
    if (watched == title_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            dragStartY_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y();
            dragStartHeight_ = height();
            return true;
        case QEvent::MouseMove:
            if (dragStartY_ >= 0) {
                const int y = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y();
                emit heightRequested(dragStartHeight_ + dragStartY_ - y);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            dragStartY_ = -1;
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace plotvane
