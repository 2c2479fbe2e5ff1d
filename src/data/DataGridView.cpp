#include "data/DataGridView.h"

#include "data/ClipboardText.h"
#include "data/DataTexts.h"
#include "platform/DayNumber.h"
#include "platform/UiServices.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kxdata {

namespace {
constexpr int kDefaultChannelTwips = 1000;
}

DataGridView::DataGridView(QWidget* parent) : QWidget(parent)
{
    auto* top = new QHBoxLayout;
    lblCDatensaetze_ = new QLabel(this);
    lblCDatensaetze_->setObjectName("lbl_cDatensaetzeL");
    lblDatensaetze_ = new QLabel(this);
    lblDatensaetze_->setObjectName("lbl_DatensaetzeL");
    lblCStart_ = new QLabel(this);
    lblCStart_->setObjectName("lbl_cStartL");
    lblStart_ = new QLabel(this);
    lblStart_->setObjectName("lbl_StartL");
    lblCStopp_ = new QLabel(this);
    lblCStopp_->setObjectName("lbl_cStoppL");
    lblStopp_ = new QLabel(this);
    lblStopp_->setObjectName("lbl_StoppL");
    for (QLabel* value : {lblDatensaetze_, lblStart_, lblStopp_}) {
        value->setFrameShape(QFrame::StyledPanel);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    top->addWidget(lblCDatensaetze_);
    top->addWidget(lblDatensaetze_);
    top->addSpacing(16);
    top->addWidget(lblCStart_);
    top->addWidget(lblStart_);
    top->addSpacing(16);
    top->addWidget(lblCStopp_);
    top->addWidget(lblStopp_);
    top->addStretch(1);

    model_ = new DataGridModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("grd_Daten");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->installEventFilter(this);
    QHeaderView* vh = table_->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    vh->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHeaderView* hh = table_->horizontalHeader();
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setFixedHeight(2 * (table_->fontMetrics().height() + 6));
    hh->setHighlightSections(false);
    corner_ = new QLabel(table_);
    corner_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    corner_->setContentsMargins(3, 3, 0, 0);
    corner_->setAutoFillBackground(true);

    connect(hh, &QHeaderView::sectionResized, this, [this] { placeEdits(); });
    connect(hh, &QHeaderView::geometriesChanged, this, [this] { placeEdits(); });
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEdits(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    // Takes the room while the grid is hidden, so the labels stay on top.
    layout->addStretch(0);

    table_->hide();
    SetzeTexte();
}

DataGridView::~DataGridView()
{
    // The children are taken down after the members; their last geometry
    // signals must not reach the edit box list.
    table_->horizontalHeader()->disconnect(this);
    table_->horizontalScrollBar()->disconnect(this);
    table_->removeEventFilter(this);
}

void DataGridView::setDataSet(MeasurementDataSet* set)
{
    set_ = set;
    model_->setDataSet(set);
}

void DataGridView::SetzeTexte()
{
    lblCDatensaetze_->setText(texts::T(1907));
    lblCStart_->setText(texts::T(1904));
    lblCStopp_->setText(texts::T(1905));
    model_->setFixedHeadings(texts::T(1908), texts::T(1909), texts::T(1910), texts::T(1956));
    corner_->setText(model_->numberHeading());
    table_->setAccessibleName(texts::T(1931));
    nameEdits();
}

void DataGridView::nameEdits()
{
    // The boxes hold the kind they edit, so a reader needs the channel.
    for (int c = 1; c <= static_cast<int>(edits_.size()); ++c)
        if (QLineEdit* e = kindEdit(c))
            e->setAccessibleName(texts::T(1804) + QLatin1Char(' ') + QString::number(c));
}

int DataGridView::pixels(double tw) const
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(table_, tw)));
}

int DataGridView::twips(double px) const
{
    return static_cast<int>(std::lround(settings::twipsFromPixels(table_, px)));
}

int DataGridView::textWidthTwips(const QString& text) const
{
    return twips(table_->fontMetrics().horizontalAdvance(text));
}

QLineEdit* DataGridView::kindEdit(int channel) const
{
    if (channel < 1 || channel > static_cast<int>(edits_.size()))
        return nullptr;
    return edits_[static_cast<size_t>(channel - 1)].data();
}

void DataGridView::DatenGitterAufbauen()
{
    if (!dataSet() || !set_->DatenVorhanden) {
        table_->hide();
        return;
    }
    building_ = true;
    set_->ZahlenformateBestimmen();

    RecordTimeText times(regional::formats());
    lblDatensaetze_->setText(QString::number(set_->P_Daten_Datensaetze()));
    lblStart_->setText(times.shortDate(set_->LoggerdatenStart) + QStringLiteral(", ")
                       + times.longTime(set_->LoggerdatenStart));
    lblStopp_->setText(times.shortDate(set_->LoggerdatenStopp) + QStringLiteral(", ")
                       + times.longTime(set_->LoggerdatenStopp));

    // Channel columns keep their widths from build to build (the user may
    // have set them); only columns new to the grid start at the default.
    // The model's rebuild resets the header, so they are noted first.
    std::vector<int> kept;
    for (int col = 2; col < model_->columnCount(); ++col)
        kept.push_back(table_->columnWidth(col));

    // A new read-out or file may bring another channel count: the edit boxes
    // follow it.
    rebuildEdits();
    model_->rebuild();

    // Record-number column: the wider of the heading and the highest number.
    const int numberTwips = std::max(textWidthTwips(model_->numberHeading()),
                                     textWidthTwips(QString::number(set_->P_Daten_Datensaetze())))
        + 100;
    table_->verticalHeader()->setFixedWidth(pixels(numberTwips));
    // Date and time columns hold the widest text the region's formats give
    // (two-digit days and months, every month name, an afternoon hour), the
    // cell's text margins and the grid line, and 100 twips of air.
    const QFontMetrics fm = table_->fontMetrics();
    const int cellPadding = 2 * (table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1) + 1;
    int dateWidth = 0;
    for (int month = 1; month <= 12; ++month) {
        const double day = static_cast<double>(daynumber::epoch().daysTo(QDate(2088, month, 28)));
        dateWidth = std::max(dateWidth, fm.horizontalAdvance(times.shortDate(day)));
    }
    int timeWidth = 0;
    for (int hour : {0, 8, 12, 20, 23})
        timeWidth = std::max(timeWidth, fm.horizontalAdvance(times.longTime(36886.0 + (hour * 3600 + 58 * 60 + 58) / 86400.0)));
    table_->setColumnWidth(0, dateWidth + cellPadding + pixels(100));
    table_->setColumnWidth(1, timeWidth + cellPadding + pixels(100));
    const int k = set_->DatenKanalzahl();
    for (int c = 1; c <= k; ++c) {
        int width = c <= static_cast<int>(kept.size()) ? twips(kept[static_cast<size_t>(c - 1)])
                                                        : kDefaultChannelTwips;
        if (!set_->isLidChannel(c)) {
            for (double marker : set_->errorMarkers(c)) {
                const int w = textWidthTwips(ValueErrorText(marker));
                if (w > width - 100)
                    width = w + 100;
            }
        }
        table_->setColumnWidth(c + 1, pixels(width));
    }
    DatenKopfAufbauen();
    table_->show();
    building_ = false;
    SichtbareZeilenFuellen();
}

void DataGridView::recordsAppended()
{
    if (!dataSet() || !set_->DatenVorhanden)
        return;
    if (table_->isHidden() || model_->columnCount() != set_->DatenKanalzahl() + 2) {
        DatenGitterAufbauen();
        return;
    }
    // Cheap after the first build: the set widens formats and error markers
    // record by record.
    set_->ZahlenformateBestimmen();
    model_->recordsAppended();
    // One time stamp per call: a RecordTimeText would build its caches for
    // a whole day's seconds at every record.
    RecordTimeText times(regional::formats());
    lblDatensaetze_->setText(QString::number(set_->P_Daten_Datensaetze()));
    lblStopp_->setText(times.shortDate(set_->LoggerdatenStopp) + QStringLiteral(", ")
                       + RecordTimeText::longTimeOnce(set_->LoggerdatenStopp, regional::formats()));
    for (int c = 1; c <= set_->DatenKanalzahl(); ++c) {
        if (set_->isLidChannel(c))
            continue;
        int width = twips(table_->columnWidth(c + 1));
        for (double marker : set_->errorMarkers(c)) {
            const int w = textWidthTwips(ValueErrorText(marker));
            if (w > width - 100)
                width = w + 100;
        }
        if (width > twips(table_->columnWidth(c + 1)))
            table_->setColumnWidth(c + 1, pixels(width));
    }
}

void DataGridView::DatenKopfAufbauen()
{
    if (!dataSet())
        return;
    const int k = set_->DatenKanalzahl();
    for (int c = 1; c <= k; ++c) {
        if (set_->isLidChannel(c))
            continue;
        QLineEdit* e = kindEdit(c);
        if (!e)
            continue;
        const QString kind = set_->DatenMessart(c);
        if (e->text() != kind) {
            const bool was = building_;
            building_ = true;
            e->setText(kind);
            building_ = was;
        }
        const int needed = textWidthTwips(kind) + 100;
        if (needed > twips(table_->columnWidth(c + 1)))
            table_->setColumnWidth(c + 1, pixels(needed + 20));
    }
    placeEdits();
}

void DataGridView::SichtbareZeilenFuellen()
{
    table_->viewport()->update();
}

void DataGridView::rebuildEdits()
{
    const int wanted = dataSet() ? set_->DatenKanalzahl() : 0;
    bool same = static_cast<int>(edits_.size()) == wanted;
    for (int c = 1; same && c <= wanted; ++c)
        same = (kindEdit(c) != nullptr) == !set_->isLidChannel(c);
    if (same)
        return;
    for (auto& e : edits_)
        delete e.data();
    edits_.clear();
    QWidget* host = table_->horizontalHeader()->viewport();
    for (int c = 1; c <= wanted; ++c) {
        if (set_->isLidChannel(c)) {
            edits_.emplace_back(nullptr);
            continue;
        }
        auto* e = new QLineEdit(host);
        e->setObjectName(QStringLiteral("txb_MessartEdit_%1").arg(c));
        e->setFrame(false);
        e->setMaxLength(kKindTextLength);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, c](const QString& t) { onEditChanged(c, t); });
        connect(e, &QLineEdit::editingFinished, this, [this, c] { onEditFinished(c); });
        edits_.emplace_back(e);
    }
    nameEdits();
}

void DataGridView::placeEdits()
{
    QHeaderView* hh = table_->horizontalHeader();
    corner_->setGeometry(table_->frameWidth(), table_->frameWidth(), table_->verticalHeader()->width(),
                         hh->height());
    corner_->raise();
    // The header draws the heading and the unit as two lines inside its
    // margin; a box reaching below the first line would hide the unit's top.
    const int margin = hh->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, hh);
    const int h = std::min(hh->height() / 2 - 2, margin + hh->fontMetrics().lineSpacing() - 2);
    for (int c = 1; c <= static_cast<int>(edits_.size()); ++c) {
        QLineEdit* e = kindEdit(c);
        if (!e)
            continue;
        const int section = c + 1;
        const int x = hh->sectionViewportPosition(section);
        const int w = hh->sectionSize(section) - pixels(50);
        if (x < 0 && x + w <= 0) {
            e->hide();
            continue;
        }
        e->setGeometry(x + 2, 2, std::max(10, w), h);
        e->show();
    }
}

void DataGridView::onEditChanged(int channel, const QString& text)
{
    if (building_ || !dataSet() || channel < 1 || channel > set_->DatenKanalzahl())
        return;
    set_->channel(channel).DatenMessart = text;
    model_->headingChanged(channel);
    emit kindTextEdited(channel);
}

void DataGridView::onEditFinished(int channel)
{
    if (building_ || !dataSet() || channel < 1 || channel > set_->DatenKanalzahl())
        return;
    // The column starts again from its default width so it fits the new
    // text, and the boxes follow the columns.
    table_->setColumnWidth(channel + 1, pixels(kDefaultChannelTwips));
    DatenGitterAufbauen();
}

int DataGridView::gridWidth() const
{
    // The columns plus 350 twips for the frame and the vertical scroll bar, so
    // a window sized by it shows the last column whole.
    int w = table_->verticalHeader()->width();
    for (int c = 0; c < model_->columnCount(); ++c)
        w += table_->columnWidth(c);
    w += pixels(350);
    // A window sized by it also shows the record count and the first and
    // last time stamps above the grid whole, even for a narrow grid.
    if (QLayoutItem* info = layout() ? layout()->itemAt(0) : nullptr)
        w = std::max(w, info->sizeHint().width());
    return w;
}

bool DataGridView::eventFilter(QObject* watched, QEvent* event)
{
    // Tab in a kind box goes on to the next box (Shift+Tab to the previous
    // one), past the last to the grid. Left to the grid, which takes Tab to
    // move its current cell, the key would leave the focus in the box and
    // the text uncommitted.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            for (int c = 1; c <= static_cast<int>(edits_.size()); ++c) {
                if (kindEdit(c) != watched)
                    continue;
                const int step = key == Qt::Key_Tab ? 1 : -1;
                QLineEdit* next = nullptr;
                for (int n = c + step; !next && n >= 1 && n <= static_cast<int>(edits_.size()); n += step)
                    next = kindEdit(n);
                if (next)
                    next->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                else
                    table_->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelectionToClipboard();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGridView::copySelectionToClipboard()
{
    if (copyRunning_ || !dataSet() || model_->rowCount() == 0)
        return;
    int first = -1;
    int last = -1;
    for (const QItemSelectionRange& r : table_->selectionModel()->selection()) {
        first = first < 0 ? r.top() : std::min(first, r.top());
        last = std::max(last, r.bottom());
    }
    if (first < 0) {
        const QModelIndex cur = table_->currentIndex();
        if (!cur.isValid())
            return;
        first = last = cur.row();
    }
    copyRunning_ = true;
    QPointer<DataGridView> self(this);
    auto& ui = ui::services();
    ui.setBusyPointer(true);
    QApplication::clipboard()->clear();

    frm_WaitProgress* wp = frm_WaitProgress::instance();
    wp->setWindowTitle(texts::T(1034));
    wp->showCancelButton(true);
    wp->show();
    wp->setValue(0);

    CopyProgress progress;
    progress.update = [wp](int percent) {
        wp->setValue(percent);
        return wp->CancelPressed != 0;
    };
    progress.letEventsRun = [&ui] { ui.processEvents(); };
    RecordTimeText times(regional::formats());
    const QString text = buildClipboardText(*set_, model_->headingRow(), model_->unitRow(), first + 1, last + 1,
                                            times, progress);
    QApplication::clipboard()->setText(text);
    wp->close();
    if (self)
        activateWindow();
    ui.setBusyPointer(false);
    if (self)
        copyRunning_ = false;
}

} // namespace kxdata
