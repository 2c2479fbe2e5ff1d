#pragma once
// The alarm settings of an instrument's channels: lower and upper limit,
// delay, horn and the alarm switch, read from the instrument and written
// back one field at a time.
//
// What an instrument supports is learnt by trying: each setting is read and
// the value just read is written straight back; a setting that can be read is
// shown, one that also takes the write-back is editable.
//
// The rules live here, free of widgets; AlarmTab shows the blocks (one per
// channel that has alarm settings) through the AlarmView interface.

#include "data/MeasurementDataSet.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace devicewindow {

// What the device window knows of its instrument when the alarm tab asks.
struct AlarmInstrument {
    int16_t base = 0; // 0: no instrument (a data file window, a lost instrument)
    int32_t programNumber = 0;
    double version10 = 0;
    std::vector<kxdata::InstrumentChannel> channels; // channel i at index i - 1
};

// Instruments with this program number up to this version answer the alarm
// requests unreliably; they are not asked.
constexpr int32_t kAlarmlessProgram = 209;
constexpr double kAlarmlessProgramLastVersion = 31;

// One alarm block as read from the instrument.
struct AlarmBlock {
    int channel = 0;     // instrument channel, 1-based
    int16_t address = 0; // the channel's bus address
    QString heading;     // "Channel <address>: <measurement kind>"
    QString unit;
    int32_t decimals = 1;
    bool switchShown = false, switchEditable = false, on = false;
    bool minShown = false, minEditable = false;
    double min = 0;
    bool maxShown = false, maxEditable = false;
    double max = 0;
    bool delayShown = false, delayEditable = false;
    int32_t delay = 0;
    bool hornShown = false, horn = false;

    QString minText() const;
    QString maxText() const;
    QString delayText() const { return QString::number(delay); }
};

enum class AlarmField { Min, Max, Delay };

class AlarmView {
public:
    virtual ~AlarmView() = default;
    // Removes every block but the first and hides the first one's controls.
    virtual void clearBlocks() = 0;
    // The first block's heading line, which also carries the tab's status
    // texts; shown (an empty text too).
    virtual void setStatusText(const QString& text) = 0;
    // Shows block `index` (from 1) as `b`, added below the others when new.
    virtual void showBlock(int index, const AlarmBlock& b) = 0;
    virtual void setFieldText(int index, AlarmField f, const QString& text) = 0;
    virtual void focusField(int index, AlarmField f) = 0;
    // After a failed write whose re-read failed too: the block's boxes show
    // what was typed, not what the instrument holds. `note` says so on the
    // block until it is shown again or written; an empty note removes it.
    virtual void markLimitsUnknown(int index, const QString& note) = 0;
};

class AlarmSettings {
public:
    explicit AlarmSettings(AlarmView& view);

    // Asked at every operation, so a lost instrument is never addressed.
    void setInstrumentSource(std::function<AlarmInstrument()> source) { source_ = std::move(source); }
    // Parent of the message boxes.
    void setMessageParent(QWidget* parent) { parent_ = parent; }

    // Rebuilds the tab: one block per channel whose alarm settings answer.
    void AlarmeAnzeigen();
    // Reads block `index` and shows it. Returns `index` when the block is
    // shown, 0 when the channel has no alarm information, or the negative
    // bus status of a failed request (already reported).
    int16_t AlarmLesen(int16_t index, bool refresh);
    // Writes both limits of block `index` as typed: -1 written or nothing to
    // do, 0 refused or failed. `edited` is the box the user left: it keeps
    // the focus when the write fails before either new limit was sent.
    int16_t AlarmgrenzenSchreiben(int16_t index, const QString& minText, const QString& maxText,
                                  AlarmField edited = AlarmField::Max);
    void AlarmVerzoegerungSchreiben(int16_t index, const QString& text);
    // Clicks on a block's alarm switch and horn box (`ticked`: the new state).
    void alarmSwitchClicked(int16_t index, bool ticked);
    void hornClicked(int16_t index, bool ticked);

    int16_t AlarmBlockzahl() const { return blockCount_; }
    // Instrument channel of block `index` (0 for an unknown block).
    int AlarmKanal(int index) const;
    const AlarmBlock* block(int index) const;
    bool AlarmLesenLaeuft() const { return reading_; }
    // Last limits and delay written from this window (0 before the first write).
    double AlarmMinZuletzt(int index) const { return entry(minLast_, index); }
    double AlarmMaxZuletzt(int index) const { return entry(maxLast_, index); }
    int32_t AlarmVerzZuletzt(int index) const { return static_cast<int32_t>(entry(delayLast_, index)); }

private:
    template <class T>
    static double entry(const std::vector<T>& v, int index)
    {
        return index >= 0 && index < static_cast<int>(v.size()) ? static_cast<double>(v[static_cast<size_t>(index)]) : 0;
    }
    bool known(int index) const;
    // AlarmLesen; `report` false leaves a failure to the caller's message.
    int16_t readBlock(int16_t index, bool report);
    AlarmInstrument instrument() const;
    void warn(const QString& text) const;
    void inform(const QString& text) const;

    AlarmView& view_;
    std::function<AlarmInstrument()> source_;
    QWidget* parent_ = nullptr;

    int16_t blockCount_ = 0;
    // Index 0 is unused: block k lives at index k.
    std::vector<int> channels_{0};
    std::vector<AlarmBlock> blocks_{AlarmBlock{}};
    std::vector<double> minLast_{0}, maxLast_{0};
    std::vector<int32_t> delayLast_{0};
    bool reading_ = false;
    // A write handler is running: a focus change caused by its own message
    // boxes must not start another one.
    bool writing_ = false;
};

} // namespace devicewindow
