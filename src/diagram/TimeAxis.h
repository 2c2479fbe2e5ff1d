#pragma once
// Labelling of the time axis: title, label format, label step and the value
// labels (position, text) for a time view. Plain logic: the control hands in
// the view, the settings, the width of the plot area and a text-width
// measure, and gives the result to its chart.

#include "diagram/PlotvaneExport.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace plotvane {

class TimeZoneFunctions;

enum class TimeFormat { LongTime, ShortTime, ShortDate, GeneralDate, MonthYear };

// Named formats, following the regional formats of the platform layer.
PLOTVANE_EXPORT QString formatTime(double dayNumber, TimeFormat format);

// Unit boundaries between a and b: 's', 'n' (minute), 'h', 'd', 'm' (month), 'y' (year).
PLOTVANE_EXPORT qint64 DateDiff(char unit, double a, double b);
// Day of the month, month and year of a day number.
PLOTVANE_EXPORT int dayOf(double t);
PLOTVANE_EXPORT int monthOf(double t);
PLOTVANE_EXPORT int yearOf(double t);

struct TimeGridSettings {
    bool automatic = true; // Grid_Tauto
    double count = 1;      // manual step count, 1..9999
    int unit = 0;          // 0 minute, 1 hour, 2 day, 3 month of 30 days
};

struct TimeAxisLabels {
    bool valid = false; // false: no view, leave title and labels as they are
    QString title;
    TimeFormat format = TimeFormat::LongTime;
    double step = 0;  // days
    int capacity = 0; // E
    QVector<double> positions;
    QStringList texts;
};

// A manual step never yields more labels than this: the step is widened to a
// whole multiple of itself instead.
inline constexpr int MaxManualLabels = 500;

namespace steps {
inline constexpr double Second = 1.0 / 86400.0;
inline constexpr double Minute = 1.0 / 1440.0;
inline constexpr double Hour = 1.0 / 24.0;
inline constexpr double Monthly = 30.0;
inline constexpr double HalfYear = 182.625;
inline constexpr double Yearly = 365.25;
}

// a, b: raw time view (local standard time); plotWidthPx: width of the plot
// rectangle; textWidth: width of a text in the control's font, in pixels.
PLOTVANE_EXPORT TimeAxisLabels computeTimeAxis(double a, double b, const TimeGridSettings& grid,
                                               TimeZoneFunctions& tz, int plotWidthPx,
                                               const std::function<int(const QString&)>& textWidth);

} // namespace plotvane
