#pragma once
// The glue between the device window and its data and comment tabs: the
// data grid (data folder's DataGridView) on one page, the comment panel
// (CommentPanel) on the next, both on the window's data set, and what each
// shows at a load, after a read-out and after a file was read. Edits in
// either mark the window's data unsaved through `edited`.

#include <QObject>

class QWidget;

namespace kxdata {
class CommentPanel;
class DataGridView;
class MeasurementDataSet;
} // namespace kxdata

namespace devicewindow {

class DataTab : public QObject {
    Q_OBJECT
public:
    // Builds the grid into `dataPage` and the comment into `commentPage`;
    // `data` outlives the tab.
    DataTab(QWidget* dataPage, QWidget* commentPage, kxdata::MeasurementDataSet* data);

    void SetzeTexte(bool fileWindow);
    // An instrument window's load: no records yet, no comment box.
    void clearAtInstrumentLoad();
    // A read-out finished: the comment (with its template loaded when so
    // set) and the records.
    void showReadout();
    // A read-out starts over: empty grid and record labels.
    void clearReadout();
    // A file was read.
    void showLoadedFile();
    // Width the grid needs to show its columns.
    int gridWidth() const;

    kxdata::DataGridView* dataGrid = nullptr;
    kxdata::CommentPanel* commentPanel = nullptr;

signals:
    // A kind text or the comment was edited.
    void edited();

private:
    kxdata::MeasurementDataSet* data_;
};

} // namespace devicewindow
