#include "data/DataGridModel.h"

#include "data/ClipboardText.h"
#include "data/DataTexts.h"
#include "platform/Rounding.h"

#include <cmath>

namespace kxdata {

DataGridModel::DataGridModel(QObject* parent)
    : QAbstractTableModel(parent), times_(std::make_unique<RecordTimeText>(regional::formats()))
{
}

void DataGridModel::setDataSet(const MeasurementDataSet* set)
{
    set_ = set;
    alive_ = set ? set->lifeWatch() : nullptr;
    rebuild();
}

void DataGridModel::rebuild()
{
    beginResetModel();
    const MeasurementDataSet* set = dataSet();
    rows_ = set ? set->P_Daten_Datensaetze() : 0;
    channels_ = set ? set->DatenKanalzahl() : 0;
    // Regional formats may have changed since the last build.
    times_ = std::make_unique<RecordTimeText>(regional::formats());
    endResetModel();
}

void DataGridModel::recordsAppended()
{
    const MeasurementDataSet* set = dataSet();
    const int n = set ? set->P_Daten_Datensaetze() : 0;
    if (!set || set->DatenKanalzahl() != channels_ || n < rows_) {
        rebuild();
        return;
    }
    if (n == rows_)
        return;
    beginInsertRows(QModelIndex(), rows_, n - 1);
    rows_ = n;
    endInsertRows();
}

void DataGridModel::headingChanged(int channel)
{
    if (channel >= 1 && channel <= channels_)
        emit headerDataChanged(Qt::Horizontal, channel + 1, channel + 1);
}

void DataGridModel::setFixedHeadings(const QString& nr, const QString& date, const QString& time, const QString& lid)
{
    nr_ = nr;
    date_ = date;
    time_ = time;
    lid_ = lid;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : channels_ + 2;
}

QString DataGridModel::channelHeading(int channel) const
{
    const MeasurementDataSet* ds = dataSet();
    if (!ds || channel < 1 || channel > channels_)
        return QString();
    return ds->isLidChannel(channel) ? lid_ : ds->DatenMessart(channel);
}

QString DataGridModel::channelUnit(int channel) const
{
    const MeasurementDataSet* ds = dataSet();
    if (!ds || channel < 1 || channel > channels_ || ds->isLidChannel(channel))
        return QString();
    const QString unit = ds->DatenEinheit(channel);
    return unit == QLatin1String(" ") ? QString() : QLatin1Char('[') + unit + QLatin1Char(']');
}

QString DataGridModel::valueText(int channel, int32_t record) const
{
    const MeasurementDataSet* ds = dataSet();
    if (!ds || channel < 1 || channel > channels_ || record < 1 || record > rows_)
        return QString();
    ++formatted_;
    const double v = ds->Daten_Y(channel, record);
    if (ds->isLidChannel(channel)) {
        const int id = std::isfinite(v) && std::fabs(v) < 2147483647.0
            ? static_cast<int>(rounding::roundHalfEven(v, 0))
            : 0;
        return ds->ZusLoggerKanal1Text(id);
    }
    if (v >= kGridErrorMarkerLimit)
        return ValueErrorText(v);
    return formatValue(v, ds->DezimalFormat(channel));
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    const MeasurementDataSet* ds = dataSet();
    if (!index.isValid() || !ds || index.row() >= rows_ || index.column() >= channels_ + 2)
        return QVariant();
    const int32_t record = index.row() + 1;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            ++formatted_;
            return times_->shortDate(ds->Daten_T(record));
        case 1:
            ++formatted_;
            return times_->longTime(ds->Daten_T(record));
        default:
            return valueText(index.column() - 1, record);
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() >= 2)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    switch (section) {
    case 0: return date_ + QLatin1Char('\n');
    case 1: return time_ + QLatin1Char('\n');
    default: return channelHeading(section - 1) + QLatin1Char('\n') + channelUnit(section - 1);
    }
}

QString DataGridModel::gridText(int row, int column) const
{
    const MeasurementDataSet* ds = dataSet();
    if (row < 0 || column < 0 || column > channels_ + 2)
        return QString();
    if (row == 0) {
        switch (column) {
        case 0: return nr_;
        case 1: return date_;
        case 2: return time_;
        default: return channelHeading(column - 2);
        }
    }
    if (row == 1)
        return column >= 3 ? channelUnit(column - 2) : QString();
    const int32_t record = row - 1;
    if (!ds || record > rows_)
        return QString();
    switch (column) {
    case 0: return QString::number(record);
    case 1: return times_->shortDate(ds->Daten_T(record));
    case 2: return times_->longTime(ds->Daten_T(record));
    default: return valueText(column - 2, record);
    }
}

QStringList DataGridModel::headingRow() const
{
    QStringList l;
    for (int c = 0; c < channels_ + 3; ++c)
        l << gridText(0, c);
    return l;
}

QStringList DataGridModel::unitRow() const
{
    QStringList l;
    for (int c = 0; c < channels_ + 3; ++c)
        l << gridText(1, c);
    return l;
}

} // namespace kxdata
