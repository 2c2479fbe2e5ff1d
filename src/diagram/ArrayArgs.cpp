#include "diagram/ArrayArgs.h"

#include "diagram/AxisScaling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotvane {

ArrayArg arrayArg(const QVariant& v)
{
    ArrayArg a;
    if (v.metaType() == QMetaType::fromType<QList<double>>()) {
        a.list = v.value<QList<double>>();
    } else if (v.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList l = v.toList();
        a.list.reserve(l.size());
        for (const QVariant& e : l) {
            bool ok = false;
            const double d = e.toDouble(&ok);
            a.list.push_back(ok ? d : HoleValue);
        }
    }
    return a;
}

ArrayArg rowArg(const QVariant& v, int row)
{
    if (row < 1)
        return {};
    if (v.metaType() == QMetaType::fromType<QList<QList<double>>>()) {
        const auto rows = v.value<QList<QList<double>>>();
        if (row <= rows.size())
            return ArrayArg{rows[row - 1]};
        return {};
    }
    if (v.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList rows = v.toList();
        if (row <= rows.size())
            return arrayArg(rows[row - 1]);
    }
    return {};
}

bool allFinite(const double* x, qsizetype n)
{
    // A stretch at a time without an exit inside, so the check is vectorised.
    constexpr qsizetype Stretch = 1024;
    constexpr double largest = std::numeric_limits<double>::max();
    for (qsizetype from = 0; from < n; from += Stretch) {
        const qsizetype to = std::min(n, from + Stretch);
        bool ok = true;
        for (qsizetype i = from; i < to; ++i)
            ok &= std::fabs(x[i]) <= largest;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace plotvane
