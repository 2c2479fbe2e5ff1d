#pragma once
// The array arguments of the control's members. A one-dimensional array is a
// QVariant holding a QList<double> (shared, not copied) or a QVariantList of
// numbers (converted; an entry that is no number becomes the hole value). A
// two-dimensional one is a QList<QList<double>> or a QVariantList of rows.

#include "diagram/PlotvaneExport.h"

#include <QList>
#include <QVariant>

namespace plotvane {

// A read-only view of an array argument; empty when it is none of the above.
struct ArrayArg {
    QList<double> list;
    const double* data() const { return list.constData(); }
    qsizetype size() const { return list.size(); }
};

PLOTVANE_EXPORT ArrayArg arrayArg(const QVariant& v);
// Row `row` (1-based) of a two-dimensional array argument.
PLOTVANE_EXPORT ArrayArg rowArg(const QVariant& v, int row);
PLOTVANE_EXPORT bool allFinite(const double* x, qsizetype n);

} // namespace plotvane
