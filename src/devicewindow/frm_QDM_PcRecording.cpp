// The device window's recording on the PC: Instrument -> "Record on PC..."
// and the toolbar button start it through its dialog and stop it; the
// window's title and its status line say that it records, how many records
// it holds and when the next tick comes; every new record reaches the data
// grid, the measurements panel and the diagrams showing this window.

#include "data/DataGridView.h"
#include "devicewindow/DataTab.h"
#include "devicewindow/DiagramHandOver.h"
#include "devicewindow/InstrumentTab.h"
#include "devicewindow/frm_PcAufzeichnung.h"
#include "devicewindow/frm_QDM.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/RecentFileMenu.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

using texts::T;

bool frm_QDM::PcAufzeichnungLaeuft() const
{
    return pcRecording_ && pcRecording_->running();
}

void frm_QDM::mnu_MPcAufzeichnung_Click()
{
    if (commandsBlocked())
        return;
    if (PcAufzeichnungLaeuft()) {
        // Chosen by the user: no question.
        pcRecording_->stop();
        CheckMenues();
        return;
    }
    if (basisadresse_ <= 0)
        return;
    // The recording replaces the window's data: unsaved data are offered
    // for saving first, as before a read-out.
    Registry& reg = registry();
    if (myIndex_ > 0 && myIndex_ < reg.deviceCount() && reg.DeviceSlot[myIndex_].Unsaved != 0
        && data_.P_Daten_Datensaetze() > 0) {
        if (files_.offerSave(windowTitle()) == devicewindow::FileCommands::BeforeClose::Failed)
            return;
    }
    devicewindow::frm_PcAufzeichnung dlg(windowTitle(), this);
    ui::services().execDialog(&dlg);
    if (!dlg.choice)
        return;
    if (!pcRecording_)
        pcRecording_ = new devicewindow::PcRecording(*this, this);
    data_.Filename.clear();
    if (!pcRecording_->start(*dlg.choice, recordingClock_ ? *recordingClock_ : recording::systemClock()))
        return;
    if (dlg.choice->liveTrend)
        mnu_GLiveTrend_Click();
}

void frm_QDM::mnu_GLiveTrend_Click()
{
    if (commandsBlocked() || data_.DatenKanalzahl() < 1)
        return;
    MDI* m = mainWindow();
    if (!m)
        return;
    // A diagram holds two units: every further pair of units gets a live
    // trend of its own, so that every channel recorded is shown.
    const QList<QList<int>> lists = devicewindow::channelsByUnitPairs(data_);
    const QString title = windowTitle() + QStringLiteral(" - ") + T(1859).remove(QLatin1Char('&'));
    for (qsizetype k = 0; k < lists.size(); ++k) {
        const int index = m->OpenDiagramWindow(k == 0 ? title : title + QStringLiteral(" (%1)").arg(k + 1));
        if (index <= 0)
            return;
        for (int c : lists[k])
            ZeigeDiagramm(static_cast<int16_t>(index), static_cast<int16_t>(c));
        if (IDiagramWindow* d = registry().diagram(index))
            d->startFollowing(myIndex_);
    }
}

bool frm_QDM::recordingAllowsClose()
{
    return !pcRecording_ || pcRecording_->askStop();
}

void frm_QDM::pcRecordingTexts()
{
    if (QAction* a = actions_.value(QStringLiteral("mnu_GLiveTrend")))
        a->setText(T(1859));
    pcRecordingMenuState();
}

void frm_QDM::pcRecordingMenuState()
{
    const bool running = PcAufzeichnungLaeuft();
    if (QAction* a = actions_.value(QStringLiteral("mnu_MPcAufzeichnung"))) {
        a->setText(T(running ? 1831 : 1830));
        a->setEnabled(running || basisadresse_ > 0);
    }
    if (QAction* a = actions_.value(QStringLiteral("mnu_GLiveTrend")))
        a->setEnabled(data_.DatenKanalzahl() > 0 && data_.P_Daten_Datensaetze() > 0);
    if (MDI* m = mainWindow())
        if (QAction* b = m->button(QStringLiteral("pcrecord"))) {
            b->setEnabled(running || basisadresse_ > 0);
            b->setChecked(running);
        }
}

void frm_QDM::recordingChanged()
{
    if (!lbl_PcAufzeichnung) {
        lbl_PcAufzeichnung = new QLabel(this);
        lbl_PcAufzeichnung->setObjectName(QStringLiteral("lbl_PcAufzeichnung"));
        lbl_PcAufzeichnung->setFrameShape(QFrame::StyledPanel);
        if (auto* outer = qobject_cast<QVBoxLayout*>(layout()))
            outer->addWidget(lbl_PcAufzeichnung);
    }
    const QString status = pcRecording_ ? pcRecording_->statusText() : QString();
    lbl_PcAufzeichnung->setText(status);
    lbl_PcAufzeichnung->setAccessibleName(status);
    lbl_PcAufzeichnung->setVisible(!status.isEmpty());
    // The caption stays the window's name (diagrams and views know it by
    // that); the frame's title says that it records.
    if (QMdiSubWindow* sub = subWindow())
        sub->setWindowTitle(status.isEmpty() ? windowTitle()
                                             : windowTitle() + QStringLiteral(" - ") + T(1832));
    CheckMenues();
}

void frm_QDM::recordAppended(int32_t n)
{
    if (n == 1) {
        // The first record: the grid and the comment box appear as after
        // a read-out.
        data_.DatenVorhanden = true;
        dataTab->showReadout();
    } else {
        dataGrid->recordsAppended();
    }
    if (const recording::PcRecorder* r = pcRecording_ ? pcRecording_->recorder() : nullptr)
        instrumentTab->showRecordedValues(r->lastValues(), r->lastStatuses());
    Registry& reg = registry();
    for (int i = 1; i < reg.diagramCount(); ++i)
        if (IDiagramWindow* d = reg.diagram(i))
            if (d->showsSeriesOfDevice(myIndex_))
                d->appendSeriesOfDevice(myIndex_, n);
}

void frm_QDM::recordingUnsaved()
{
    Registry& reg = registry();
    if (myIndex_ > 0 && myIndex_ < reg.deviceCount())
        reg.DeviceSlot[myIndex_].Unsaved = -1;
}

void frm_QDM::recordingSaved(const QString& path)
{
    Registry& reg = registry();
    if (myIndex_ > 0 && myIndex_ < reg.deviceCount())
        reg.DeviceSlot[myIndex_].Unsaved = 0;
    data_.Filename = path;
    // Adds the file to the recent-files list and refills every window's menu.
    LetzteDateiHinzufuegen(path);
}
