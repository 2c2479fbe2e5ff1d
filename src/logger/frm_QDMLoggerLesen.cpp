/*
 * Reads the ticked loggers into their device windows. Form_Load opens the bus interface, lists the
 * windows whose logger holds data, fills a combo box per multi-recording logger with its
 * recordings and counts the choices offered in auswahl_. btn_Ok_Click first asks every ticked
 * logger for its status and, at the first status 1, asks once whether to stop them all. Only after
 * that does it read each logger, offering to save unsaved window data first, and then close the
 * interface. ReadoutRunning in the app state stays set for the whole of that work.
 */
#include "logger/frm_QDMLoggerLesen.h"

#include "devicelink/BusHelpers.h"
#include "logger/LoggerBus.h"
#include "logger/LoggerCommands.h"
#include "logger/LoggerReadout.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using texts::T;

namespace logger {

namespace {
constexpr int16_t kCodeStatus = 229;
}

frm_QDMLoggerLesen::frm_QDMLoggerLesen(QWidget* parent) : LoggerDialogBase(parent)
{
    setObjectName(QStringLiteral("frm_QDMLoggerLesen"));
    grid_ = new QGridLayout;
    listLayout_->addLayout(grid_);
    listLayout_->addStretch();
}

// The combo is appended, so cmb_Aufzeichnungen[i] belongs to row i only while rows are added in
// index order; ticking the box enables its combo and unticking disables it.
void frm_QDMLoggerLesen::addCheckBoxRow(QCheckBox* box, int index)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cmb_Aufzeichnungen_%1").arg(index + 1));
    combo->setVisible(false);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmb_Aufzeichnungen.push_back(combo);
    grid_->addWidget(box, index, 0);
    grid_->addWidget(combo, index, 1);
    connect(box, &QCheckBox::toggled, combo, &QComboBox::setEnabled);
}

void frm_QDMLoggerLesen::Form_Load()
{
    setWindowTitle(T(1017));
    ui::services().setBusyPointer(true);
    if (oeffneSchnittstelle()) {
        listeFenster([](ILoggerWindow& w) {
            const LoggerState& s = w.loggerState();
            return s.isLogger() && s.LoggerHasData();
        });
        // auswahl_ counts what can be chosen: a multi-recording logger with 3 recordings adds 3
        // and any other logger adds 1, so one of each gives 3 + 1 = 4.
        for (int i = 0; i < listedCount(); ++i) {
            ILoggerWindow* w = windowOf(i);
            const LoggerState& s = w->loggerState();
            if (s.LoggerMehrfach != 0 && s.Aufzeichnungen > 1) {
                QComboBox* combo = cmb_Aufzeichnungen[static_cast<size_t>(i)];
                combo->clear();
                const int count = s.Aufzeichnungen;
                for (int r = 0; r < count; ++r)
                    combo->addItem(LoggerMehrfachAufzeichnungsElement(*w, r));
                auswahl_ += count;
                combo->setVisible(true);
                // One box per instrument: the reader needs to know whose.
                combo->setAccessibleName(T(1805) + QStringLiteral(", ") + w->loggerCaption());
                // The newest recording is preselected; with 3 recordings that is index 2.
                combo->setCurrentIndex(combo->count() - 1);
            } else {
                ++auswahl_;
            }
        }
    }
    btn_Ok->setEnabled(listedCount() > 0);
    adjustSize();
    ui::services().setBusyPointer(false);
}

bool frm_QDMLoggerLesen::Form_Activate()
{
    // A lone multi-recording logger brings auswahl_ to at least 2, so the dialog stays open for
    // its recording to be picked.
    if (connectedCount() != 1 || auswahl_ != 1)
        return false;
    btn_Ok_Click();
    return true;
}

void frm_QDMLoggerLesen::btn_Ok_Click()
{
    verbergen();
    AppState& app = appState();
    app.ReadoutRunning = true;

    bool readAny = true;
    bool asked = false;
    bool stopAll = false;
    // This pass only asks for status. An unreachable instrument is reported and skipped. The first
    // status 1 brings up one stop question for all, and answering no ends the loop with readAny
    // false, so nothing is read.
    for (int i = 0; i < listedCount() && readAny; ++i) {
        ILoggerWindow* w = tickedWindow(i);
        if (!w)
            continue;
        Request r;
        const int16_t st = r.send(w->Basisadresse(), kCodeStatus, 0, 0);
        if (st < 0) {
            ui::message(this, buslink::BusStatusText(st), ui::Icon::Warning, windowTitle());
            continue;
        }
        if (r.lv != 1)
            continue;
        if (!asked) {
            asked = true;
            stopAll = ui::message(this, T(1720), ui::Icon::Question, T(1313), ui::Buttons::YesNo) == ui::Answer::Yes;
        }
        if (!stopAll)
            readAny = false;
        else
            LoggerStop(*w);
    }

    if (readAny) {
        WaitSeconds(0.1f);
        for (int i = 0; i < listedCount(); ++i) {
            ILoggerWindow* w = tickedWindow(i);
            if (!w)
                continue;
            const LoggerState& s = w->loggerState();
            int16_t nr = 0;
            // nr is the zero-based recording; an empty combo gives currentIndex -1, which is
            // clamped to 0, and single-recording loggers read recording 0.
            if (s.LoggerMehrfach != 0 && s.Aufzeichnungen > 1)
                nr = static_cast<int16_t>(std::max(0, cmb_Aufzeichnungen[static_cast<size_t>(i)]->currentIndex()));
            const int slot = slotOf(i);
            // With unsaved data in the window's slot, Cancel skips this logger only. Yes saves
            // first and skips the read when DateiSpeichernUnter returns nonzero. No goes straight
            // on to the read.
            if (registry().DeviceSlot[static_cast<size_t>(slot)].Unsaved != 0) {
                const ui::Answer a = ui::message(this, T(1722), ui::Icon::Question,
                                                 w->loggerCaption() + QStringLiteral(": ") + T(1313),
                                                 ui::Buttons::YesNoCancel);
                if (a == ui::Answer::Cancel)
                    continue;
                if (a == ui::Answer::Yes && w->DateiSpeichernUnter() != 0)
                    continue;
                // The save may have let events run.
                w = windowOf(i);
                if (!w)
                    continue;
            }
            LeseLoggerspeicher(*w, nr);
        }
        schnittstelleSchliessen();
    }
    // Both paths clear ReadoutRunning and accept the dialog, including when the stop question was
    // answered no.
    app.ReadoutRunning = false;
    entladen(QDialog::Accepted);
}

} // namespace logger
