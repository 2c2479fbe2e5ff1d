#pragma once
// The contents of a device window's data tab: record count, first and last
// timestamp, and the data grid grd_Daten with one measurement-kind edit box
// (txb_MessartEdit) laid over each channel heading. Ctrl+C in the grid copies
// the selected rows to the clipboard.
//
// The window owns the data set and hands it in with setDataSet(); it connects
// kindTextEdited() to mark its data unsaved and refresh its menus.

#include "data/DataGridModel.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;

namespace kxdata {

class DataGridView : public QWidget {
    Q_OBJECT
public:
    explicit DataGridView(QWidget* parent = nullptr);
    ~DataGridView() override;

    // Not owned; once the set is destroyed the view shows nothing.
    void setDataSet(MeasurementDataSet* set);
    MeasurementDataSet* dataSet() const { return model_->dataSet() ? set_ : nullptr; }

    // Texts 1907, 1904, 1905 and the grid headings 1908, 1909, 1910, 1956.
    void SetzeTexte();

    // Builds the grid from the set (hidden while the set holds no data).
    void DatenGitterAufbauen();
    // Records were added at the end of the set: new rows, the count and the
    // last time; a column widens for a new error text. Builds the grid when
    // it is not shown yet.
    void recordsAppended();
    // Unit row, L-Id heading, edit boxes and the column widths they need.
    void DatenKopfAufbauen();
    // The view fills the visible rows by itself as it scrolls; this only
    // repaints them.
    void SichtbareZeilenFuellen();

    // Copies the selected rows (Ctrl+C); ignored while a copy runs.
    void copySelectionToClipboard();
    bool copyRunning() const { return copyRunning_; }

    QTableView* grid() const { return table_; }
    DataGridModel* model() const { return model_; }
    // Edit box of channel c (null for the L-Id channel or beyond K).
    QLineEdit* kindEdit(int channel) const;
    int kindEditCount() const { return static_cast<int>(edits_.size()); }
    // Width of the grid in pixels: its columns (record numbers included) and
    // room for frame and vertical scroll bar.
    int gridWidth() const;
    QLabel* recordCountLabel() const { return lblDatensaetze_; }
    QLabel* startLabel() const { return lblStart_; }
    QLabel* stopLabel() const { return lblStopp_; }

    // Twips of text width in the grid's font, and twips <-> pixels.
    int twips(double px) const;
    int pixels(double twips) const;

signals:
    void kindTextEdited(int channel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildEdits();
    void nameEdits();
    void placeEdits();
    void onEditChanged(int channel, const QString& text);
    void onEditFinished(int channel);
    int textWidthTwips(const QString& text) const;

    MeasurementDataSet* set_ = nullptr;
    DataGridModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* lblCDatensaetze_ = nullptr;
    QLabel* lblDatensaetze_ = nullptr;
    QLabel* lblCStart_ = nullptr;
    QLabel* lblStart_ = nullptr;
    QLabel* lblCStopp_ = nullptr;
    QLabel* lblStopp_ = nullptr;
    QLabel* corner_ = nullptr;
    std::vector<QPointer<QLineEdit>> edits_; // index c - 1
    bool copyRunning_ = false;
    bool building_ = false;
};

} // namespace kxdata
