#include "diagram/SeriesDeleteDialog.h"

#include "diagram/SeriesTable.h"
#include "diagram/frm_DiagrammLoeschen.h"
#include "platform/UiServices.h"

namespace plotvane {

void removeChosenSeries(QWidget* owner, const SeriesTable& table, const std::function<int(int group)>& count,
                        const std::function<bool(int group, int series)>& remove)
{
    QString units[2];
    QStringList entries[2];
    for (int g = 1; g <= 2; ++g) {
        units[g - 1] = table.unit(g);
        for (int k = 1; k <= count(g); ++k)
            entries[g - 1] << SeriesTable::entryText(table.at(g, k));
    }
    frm_DiagrammLoeschen dialog(units, entries, owner);
    if (ui::services().execDialog(&dialog) != QDialog::Accepted)
        return;
    for (int g = 2; g >= 1; --g) {
        for (const QString& text : dialog.chosen(g)) {
            const int found = table.findEntry(g, text, count(g));
            if (!found)
                continue;
            if (!remove(g, found))
                return; // the user kept the labels: nothing more goes
        }
    }
}

} // namespace plotvane
