#pragma once
// What the logger commands, the read-out and the logger dialogs need of a
// device window. frm_QDM implements ILoggerWindow next to IDeviceWindow; the
// dialogs find it through the registry (loggerWindow(slot)). Tests implement
// it with a plain object holding a data set, so every logger path runs
// without a window.

#include "data/MeasurementDataSet.h"
#include "logger/LoggerState.h"

#include <QString>
#include <cstdint>

class QWidget;

namespace logger {

class ILoggerWindow {
public:
    virtual ~ILoggerWindow() = default;

    virtual LoggerState& loggerState() = 0;
    // Bus base address of the instrument; 0 once it was lost or for a file.
    virtual int16_t Basisadresse() const = 0;
    // The window caption (titles of messages) and the parent of messages.
    virtual QString loggerCaption() const = 0;
    virtual QWidget* loggerParent() { return nullptr; }
    // Device slot of the window (MyIndex); 0 when it has none.
    virtual int loggerSlot() const = 0;

    // The window's measurement data set.
    virtual kxdata::MeasurementDataSet& dataSet() = 0;
    // The instrument's number of measuring channels and their descriptions
    // as read at load (KanalMessartCode, KanalMessart, KanalEinheitCode,
    // KanalEinheit, KanalDezimalstellen).
    virtual int16_t GeraeteKanalzahl() const = 0;
    virtual void setGeraeteKanalzahl(int16_t count) = 0;
    virtual kxdata::InstrumentChannel instrumentChannel(int k) const
    {
        return const_cast<ILoggerWindow*>(this)->dataSet().instrumentChannel(k);
    }
    // Multi-recording loggers replace a channel's decimals by those of the
    // recording read.
    virtual void setKanalDezimalstellen(int k, int32_t decimals) { (void)k; (void)decimals; }

    // Clock and counter refresh; false when the instrument was lost (it has
    // shown its own message then).
    virtual bool LeseEchtzeit() = 0;

    // ---- what the window shows (all optional for tests) -------------------
    // Copy loggerState().panel into the logger panel and the recordings tab
    // visibility.
    virtual void showLoggerPanel() {}
    // Disable this window's "stop" menu item (after a successful stop).
    virtual void setStopMenuEnabled(bool enabled) { (void)enabled; }
    // After a read-out: show the comment box and its template button and
    // load the template when the settings want it; run the resize handling;
    // refill the data grid and the data-tab labels; make tab 2 current; in
    // the normal window state, widen the window to the grid + 300 twips.
    virtual void showReadoutData() {}
    // After the data set was emptied: hide the grid, clear the data-tab
    // labels of count, start and stop, hide the kind edit boxes.
    virtual void clearReadoutData() {}
    // The activation handling: menus and toolbar up to date.
    virtual void activate() {}
    // Tab 2 (data) current, then repaint.
    virtual void showDataTab() {}
    // Save As of the data file: 0 when saved.
    virtual int16_t DateiSpeichernUnter() { return 1; }
    // The recordings list was refilled (grid contents in loggerState()).
    virtual void showRecordingsList() {}
};

// The logger side of the window in device slot `slot`, or null.
ILoggerWindow* loggerWindow(int slot);

} // namespace logger
