#pragma once
// The measuring read-out under the chart: a title with the cursors' times
// and Δt, and a table with one row per series. The band cells are the only
// ones the user edits; Ctrl+C copies the whole table as tab-separated text.
// The top edge is a grip: dragging it changes the panel's height.

#include "diagram/MeasureReadout.h"
#include "diagram/PlotvaneExport.h"

#include <QWidget>
#include <vector>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace plotvane {

class PLOTVANE_EXPORT MeasurePanel : public QWidget {
    Q_OBJECT
public:
    explicit MeasurePanel(QWidget* parent);

    void showRows(const QString& title, const std::vector<MeasureRow>& rows);
    const std::vector<MeasureRow>& rows() const { return rows_; }
    QString title() const;
    QString copyText() const { return measureCopyText(rows_); }
    void copyToClipboard() const;
    // Headings, tooltips and accessible names in the current language.
    void retext();

    QTableWidget* table() const { return table_; }

signals:
    // The user entered a band for the series of row `row` (0-based).
    void bandEdited(int row, const plotvane::Band& band);
    // The user dragged the top edge: the height the panel asks for.
    void heightRequested(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cellEdited(QTableWidgetItem* item);

    QLabel* title_;
    QTableWidget* table_;
    std::vector<MeasureRow> rows_;
    bool filling_ = false;
    int dragStartY_ = -1;
    int dragStartHeight_ = 0;
};

} // namespace plotvane
