#pragma once
// The data grid's model: one row per record, columns date, time and one per
// data channel. The record numbers are the vertical header and the channel
// headings (measurement-kind text over "[unit]") the horizontal header, so
// both stay in place while the grid scrolls. Cells are formatted only when
// the view asks for them, that is only for the rows on screen.
//
// gridText() answers in the grid's own coordinates: row 0 headings, row 1
// units, row r >= 2 record r - 1; column 0 record number, 1 date, 2 time,
// c + 2 channel c.

#include "data/MeasurementDataSet.h"
#include "data/RecordTimeText.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

namespace kxdata {

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGridModel(QObject* parent = nullptr);

    // Not owned; the set must outlive the model or be replaced first.
    void setDataSet(const MeasurementDataSet* set);
    // The set, or null once it was destroyed.
    const MeasurementDataSet* dataSet() const { return (set_ && alive_ && *alive_) ? set_ : nullptr; }
    // Takes the set's current shape and texts (after a read-out or load).
    void rebuild();
    // Records were added at the end of the set (a recording on the PC): the
    // new rows only, without touching the rows already there.
    void recordsAppended();
    // A channel's heading text changed.
    void headingChanged(int channel);

    // Headings of the first three columns and of the L-Id channel.
    void setFixedHeadings(const QString& nr, const QString& date, const QString& time, const QString& lid);
    QString numberHeading() const { return nr_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The grid's text at (row, column) in grid coordinates.
    QString gridText(int row, int column) const;
    int gridColumnCount() const { return columnCount() + 1; }
    QStringList headingRow() const;
    QStringList unitRow() const;

    QString channelHeading(int channel) const;
    QString channelUnit(int channel) const;
    // The text of a record cell: the L-Id text, the error text of an error
    // marker, or the value in the channel's format.
    QString valueText(int channel, int32_t record) const;

    // Cells formatted so far (tests check that only visible rows are).
    qint64 formattedCells() const { return formatted_; }
    void resetFormattedCells() { formatted_ = 0; }

private:
    const MeasurementDataSet* set_ = nullptr;
    std::shared_ptr<const bool> alive_;
    int rows_ = 0;
    int channels_ = 0;
    QString nr_ = QStringLiteral("nr"), date_ = QStringLiteral("Date"), time_ = QStringLiteral("Time"),
            lid_ = QStringLiteral("L-Id");
    std::unique_ptr<RecordTimeText> times_;
    mutable qint64 formatted_ = 0;
};

} // namespace kxdata
