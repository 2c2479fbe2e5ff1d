#pragma once
// Display time of the Diagram control. Time stamps handed to the control are
// local standard time (no daylight-saving shift); the display adds the
// daylight shift of the local zone inside its daylight window, unless the
// shift is switched off.
//
// The zone is described by its rule: the extra biases of standard and
// daylight time (0 and -60 in a zone with a one-hour summer shift; the offset
// from UTC plays no part, since the stamps are local already) and the two
// transition rules. The rule comes from the POSIX rule of TZ, or from the
// footer of the zone file TZ (or /etc/localtime) names, with QTimeZone as the
// fall-back. Tests inject a rule source.

#include "diagram/PlotvaneExport.h"

#include <QString>
#include <functional>
#include <optional>

class QTimeZone;

namespace plotvane {

struct TransitionRule {
    int month = 0;          // 1..12; 0: no rule
    int occurrence = 1;     // 1..4: n-th weekday of the month; 5: the last
    int weekday = 0;        // 0 Sunday .. 6 Saturday
    int minutesOfDay = 120; // local time of the change; may lie outside 0..1440
};

struct TimeZoneRule {
    int standardBias = 0; // minutes, local = UTC - bias convention
    int daylightBias = 0; // e.g. -60 for a one-hour summer shift
    TransitionRule daylightStart; // month 0: the zone has no daylight time
    TransitionRule standardStart;

    bool hasDaylight() const { return daylightStart.month != 0 && standardStart.month != 0; }
};

// POSIX TZ rule text, e.g. "CET-1CEST,M3.5.0,M10.5.0/3". Empty optional when
// the text is no rule (a zone name, a Julian-day rule we cannot express).
PLOTVANE_EXPORT std::optional<TimeZoneRule> parsePosixTz(const QString& text);
// The POSIX rule in the footer of a version 2+ zone file.
PLOTVANE_EXPORT std::optional<TimeZoneRule> ruleFromZoneFile(const QString& path);
// Rule derived from the transitions of `zone` in `year`.
PLOTVANE_EXPORT TimeZoneRule ruleFromQTimeZone(const QTimeZone& zone, int year);
// The local zone's rule, by the order given above.
PLOTVANE_EXPORT TimeZoneRule systemTimeZoneRule();

// Day number of the n-th (5 = last) `weekday` of `month` in `year`.
PLOTVANE_EXPORT double transitionDate(int year, const TransitionRule& r);

// The module behind ToDisplayTime/FromDisplayTime; one instance serves every
// Diagram of the process (see timeZone()).
class PLOTVANE_EXPORT TimeZoneFunctions {
public:
    struct Window {
        double start = 0;
        double end = 0;
        int year = 0; // 0: nothing cached
    };

    // TimeZoneDeactivated = false, rule read from the rule source, window
    // computed for today.
    void InitTimeZone();
    // Makes the daylight window of t's year current.
    void ComputeDstWindow(double t);
    double ToDisplayTime(double t);
    double FromDisplayTime(double t);

    bool deactivated() const { return deactivated_; }
    void setDeactivated(bool on) { deactivated_ = on; }

    const TimeZoneRule& rule() const { return rule_; }
    // Sets the rule and drops the cached window.
    void setRule(const TimeZoneRule& r);
    const Window& window() const { return window_; }
    bool inDaylight(double standardTime);

    // Where InitTimeZone reads the rule from; an empty function restores
    // systemTimeZoneRule().
    void setRuleSource(std::function<TimeZoneRule()> source);

private:
    bool deactivated_ = false;
    TimeZoneRule rule_;
    Window window_;
    std::function<TimeZoneRule()> source_;
};

PLOTVANE_EXPORT TimeZoneFunctions& timeZone();

} // namespace plotvane
