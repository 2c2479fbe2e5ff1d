#pragma once
// The glue between the control and its remove dialog: the dialog lists the
// series of both groups ("source kind"), and the chosen ones are removed one
// by one, the right group first: removing the last left series moves the
// right group to the left, where a right entry would not be found.

#include "diagram/PlotvaneExport.h"

#include <functional>

class QWidget;

namespace plotvane {

class SeriesTable;

// `count` gives a group's series now; `remove` removes one and returns
// false when the removal was declined, which ends the removal: the rest of
// the chosen series stay, and the question is not asked again.
PLOTVANE_EXPORT void removeChosenSeries(QWidget* owner, const SeriesTable& table,
                                        const std::function<int(int group)>& count,
                                        const std::function<bool(int group, int series)>& remove);

} // namespace plotvane
