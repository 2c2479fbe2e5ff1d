#pragma once
// The device window's recordings tab: the list of recordings stored in a
// multi-recording logger, the one read last marked. Filling the list and
// reading a recording are the logger folder's; this widget shows the list
// and reports a double click.
//
// The tab is the page itself.

#include "logger/LoggerState.h"

#include <QWidget>
#include <vector>

class QTableWidget;

namespace devicewindow {

class RecordingsTab : public QWidget {
    Q_OBJECT
public:
    explicit RecordingsTab(QWidget* parent = nullptr);

    void SetzeTexte();
    void showList(const std::vector<logger::AufzeichnungsZeile>& list);

    QTableWidget* grd_Aufzeichnungen = nullptr;

signals:
    // A recording was double-clicked; `row` counts from 1.
    void recordingDoubleClicked(int row);
};

} // namespace devicewindow
