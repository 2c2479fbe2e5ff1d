#pragma once
// The text a clipboard copy of grid rows puts on the clipboard: the heading
// row and the unit row, then one line per record. Lines are separated by CR
// alone, every cell is followed by a tab, and there is no line break after the
// last row (spreadsheets paste it as a block).

#include "data/MeasurementDataSet.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kxdata {

class RecordTimeText;

struct CopyProgress {
    // Called every 100 rows with the share done (0..100); true: stop after
    // the current row.
    std::function<bool(int percent)> update;
    // Called every 500 rows to let pending window events run.
    std::function<void()> letEventsRun;
};

// Records firstRecord..lastRecord (1-based, either order, clamped to the set).
// `headings` and `units` are the cells of the grid's two fixed rows.
QString buildClipboardText(const MeasurementDataSet& set, const QStringList& headings, const QStringList& units,
                           int32_t firstRecord, int32_t lastRecord, RecordTimeText& times,
                           const CopyProgress& progress = {}, bool* cancelled = nullptr);

// A value in the channel's number format ("0", "0.0" .. "0.0000") with the
// user's decimal separator.
QString formatValue(double v, const QString& dezimalFormat);
int decimalsOfFormat(const QString& dezimalFormat);

} // namespace kxdata
