#include "logger/LoggerReadout.h"

#include "data/FileError.h"
#include "devicelink/BusClaims.h"
#include "devicelink/BusHelpers.h"
#include "logger/LoggerBus.h"
#include "logger/LoggerCommands.h"
#include "platform/AnsiCodec.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <new>
#include <vector>

using texts::T;

namespace logger {

namespace {

constexpr int16_t kCodeCyclicBlock = 224;
constexpr int16_t kCodeStatus = 229;
constexpr int16_t kCodeRecordings = 237;
constexpr int16_t kCodeSelect = 238;
constexpr int16_t kCodeManualRecord = 260;
constexpr int16_t kCodeChannelDesc = 263;
constexpr int16_t kCodeLidCount = 265;
constexpr int16_t kCodeLidLength = 266;
constexpr int16_t kCodeLidTexts = 3;
constexpr int kLidBufferSize = 1001;

// The progress dialog. A fast bus delivers blocks far quicker than a screen
// can show them: the bar is painted and events are let run at most every
// 20 ms, while Cancel is still looked at after every block. On a real bus
// every block takes longer than that, so every block is shown.
class WaitProgressReadout : public ReadoutProgress {
public:
    void begin(const QString& caption) override
    {
        frm_WaitProgress* wp = frm_WaitProgress::instance();
        wp->setWindowTitle(caption);
        wp->setValue(0);
        wp->showCancelButton(true);
        wp->show();
        wp->CancelPressed = 0;
        pending_ = 0;
        shown_ = 0;
        clock_.start();
    }
    void setValue(int percent) override { pending_ = percent; }
    void yield() override
    {
        if (!due())
            return;
        show();
        ui::services().processEvents();
    }
    void repaint() override
    {
        if (due())
            show();
    }
    bool cancelPressed() override
    {
        frm_WaitProgress* wp = frm_WaitProgress::instance();
        return wp && wp->CancelPressed != 0;
    }
    void end() override { frm_WaitProgress::closeInstance(); }

private:
    bool due()
    {
        if (clock_.isValid() && clock_.elapsed() < kPaintIntervalMs)
            return false;
        clock_.start();
        return true;
    }
    void show()
    {
        if (pending_ == shown_)
            return;
        shown_ = pending_;
        if (frm_WaitProgress* wp = frm_WaitProgress::instance())
            wp->setValue(pending_);
    }

    static constexpr qint64 kPaintIntervalMs = 20;
    QElapsedTimer clock_;
    int pending_ = 0;
    int shown_ = 0;
};

// The steps of one read-out; the window may go away while events run, so
// every access after a yield first checks `alive()`.
class Readout {
public:
    Readout(ILoggerWindow& w, ReadoutProgress& progress, ReadoutOutcome& outcome)
        : w_(w), s_(w.loggerState()), progress_(progress), outcome_(outcome), guard_(w.loggerParent()),
          hadWidget_(w.loggerParent() != nullptr)
    {
    }

    int16_t run(int16_t& nr);

private:
    bool alive() const { return !hadWidget_ || !guard_.isNull(); }
    void readLidTexts();
    int16_t readCyclic(int32_t n);
    int16_t readManual(int32_t n);
    void describeChannels(bool multi);
    void finishRead(int32_t n, bool multi);
    void cut(int32_t kept);
    int16_t reportError(const QString& text);
    void emptyDataSet();

    ILoggerWindow& w_;
    LoggerState& s_;
    ReadoutProgress& progress_;
    ReadoutOutcome& outcome_;
    QPointer<QWidget> guard_;
    bool hadWidget_;
    int16_t base_ = 0;
    double start_ = 0; // first-record time at the start of the read-out
    int g_ = 0;  // instrument channels read
    int z_ = 0;  // L-Id channel (0 or 1)
    bool progressShown_ = false;
};

void Readout::readLidTexts()
{
    kxdata::MeasurementDataSet& d = w_.dataSet();
    Request r;
    const int16_t st = r.send(base_, kCodeLidCount, 0, 0);
    if (st != 0 || r.lv < 1) {
        d.ZusLoggerKanaele = 0;
        d.LoggerLIDZahl = 0;
        d.LoggerLIDTexte.clear();
        return;
    }
    d.ZusLoggerKanaele = 1;
    // Records may carry numbers beyond the texts kept; they show as numbers.
    d.LoggerLIDZahl = static_cast<int16_t>(r.lv > kMaxLidTexts ? kMaxLidTexts : r.lv);
    const int16_t lst = r.send(base_, kCodeLidLength, 0, 0);
    if (lst != 0 || r.lv < 1 || r.lv > kMaxLidLength) {
        // Without a usable length the texts can't be cut apart; empty texts
        // make the lookup show the numbers.
        d.LoggerLIDLaenge = 0;
        d.LoggerLIDTexte = QStringList(d.LoggerLIDZahl, QString());
        ui::message(w_.loggerParent(), T(1456), ui::Icon::Warning, QString());
        return;
    }
    d.LoggerLIDLaenge = static_cast<int16_t>(r.lv);
    ZusLoggerKanal1TexteLesen(base_, d);
}

int16_t Readout::reportError(const QString& text)
{
    outcome_.kind = ReadoutOutcome::Failed;
    if (progressShown_)
        progress_.end();
    progressShown_ = false;
    ui::message(w_.loggerParent(), text, ui::Icon::Information, T(1021));
    // The message box let events run; the window may be gone.
    if (alive())
        emptyDataSet();
    return kReadError;
}

void Readout::emptyDataSet()
{
    w_.dataSet().reset(0, 0);
    const int slot = w_.loggerSlot();
    Registry& reg = registry();
    if (slot >= 1 && slot < reg.deviceCount())
        reg.DeviceSlot[slot].Unsaved = 0;
    w_.clearReadoutData();
}

void Readout::cut(int32_t kept)
{
    outcome_.kind = kept > 0 ? ReadoutOutcome::Cut : ReadoutOutcome::Failed;
    kxdata::MeasurementDataSet& d = w_.dataSet();
    s_.Info_Datensaetze = kept;
    // The start as taken when the read-out began: a clock refresh that runs
    // while events are let through may read the state again meanwhile.
    d.LoggerdatenStart = start_;
    d.LoggerdatenStopp = d.LoggerdatenStart + (static_cast<double>(kept) - 1.0) * d.DatenZykluszeit / 86400.0;
    d.truncateRecords(kept);
}

int16_t Readout::readCyclic(int32_t n)
{
    kxdata::MeasurementDataSet& d = w_.dataSet();
    const int k = d.DatenKanalzahl();
    const int32_t h = n % kBlockSize;
    const int32_t blocks = n / kBlockSize + (h > 0 ? 1 : 0);
    const int c = g_;
    // Equally spaced records: their times follow from the start and the
    // interval when asked for, the same times a saved file of them gives
    // when it is opened again.
    d.fillCyclicTimes();
    std::vector<double> buffer(ordalink::kValueBufferSize, 0.0);

    for (int32_t b = 1; b <= blocks; ++b) {
        const int32_t first = (b - 1) * kBlockSize;
        const int16_t count = static_cast<int16_t>(static_cast<int64_t>(b) * kBlockSize > n ? h : kBlockSize);
        for (int j = 0; j < g_; ++j) {
            const int16_t st = LeseLoggerBlock(static_cast<int16_t>(base_ + j), first, count, buffer.data(), true);
            const double percent = (static_cast<double>(b - 1) * c + j + 1) / (static_cast<double>(blocks) * c) * 100.0;
            progress_.setValue(static_cast<int>(std::lround(percent)));
            progress_.yield();
            if (!alive())
                return kReadDone;
            if (st != 0) {
                outcome_.status = st;
                cut(first);
                if (first > 0) {
                    // Keep the complete blocks, but don't let the cut pass
                    // for a complete read-out.
                    ui::message(w_.loggerParent(), buslink::BusStatusText(st), ui::Icon::Information, T(1021));
                    return kReadDone;
                }
                return reportError(buslink::BusStatusText(st));
            }
            double* y = d.valueData() + static_cast<size_t>(first) * k + j;
            for (int32_t i = 0; i < count; ++i)
                y[static_cast<size_t>(i) * k] = buffer[static_cast<size_t>(i)];
            if (progress_.cancelPressed()) {
                cut(first);
                if (first < 1) {
                    if (progressShown_)
                        progress_.end();
                    progressShown_ = false;
                    emptyDataSet();
                    return -1; // ended, result 0
                }
                return kReadDone;
            }
        }
    }
    d.valuesChanged();
    return kReadDone;
}

int16_t Readout::readManual(int32_t n)
{
    kxdata::MeasurementDataSet& d = w_.dataSet();
    const int channels = g_ + z_;
    std::vector<double> buffer(ordalink::kValueBufferSize, 0.0);
    double* t = d.timeData();
    double* y = d.valueData();
    const int k = d.DatenKanalzahl();
    for (int32_t i = 1; i <= n; ++i) {
        const int16_t st = LeseLoggerBlock(base_, i - 1, static_cast<int16_t>(channels + 2), buffer.data(), false);
        if (st != 0)
            return reportError(buslink::BusStatusText(st));
        for (int q = 0; q < channels; ++q)
            y[static_cast<size_t>(i - 1) * k + q] = buffer[static_cast<size_t>(q + 2)];
        t[i - 1] = buffer[1];
        progress_.setValue(static_cast<int>(static_cast<double>(i) / n * 100.0));
        progress_.repaint();
    }
    d.valuesChanged();
    return kReadDone;
}

void Readout::describeChannels(bool multi)
{
    kxdata::MeasurementDataSet& d = w_.dataSet();
    if (z_ == 1) {
        kxdata::DataChannel& lid = d.channel(d.DatenKanalzahl());
        lid.DatenMessartCode = 0;
        lid.DatenEinheitCode = 0;
        lid.DatenMessart.clear();
        lid.DatenEinheit.clear();
    }
    for (int ch = 1; ch <= g_; ++ch) {
        kxdata::DataChannel& dc = d.channel(ch);
        if (multi) {
            Request r;
            r.lv = 3;
            if (r.send(static_cast<int16_t>(base_ + ch - 1), kCodeChannelDesc) == 0) {
                dc.DatenMessartCode = roundedCount(r.v[2], 0);
                const QString kind = buslink::MeasurementKindText(dc.DatenMessartCode);
                dc.DatenMessart = QString::number(ch);
                if (kind != QLatin1String(" "))
                    dc.DatenMessart += QStringLiteral(": ") + kind;
                dc.DatenEinheitCode = roundedCount(r.v[1], 0);
                dc.DatenEinheit = buslink::UnitText(dc.DatenEinheitCode);
                w_.setKanalDezimalstellen(ch, roundedCount(r.v[0], 0));
            } else {
                dc.DatenMessartCode = 0;
                dc.DatenEinheitCode = 0;
                dc.DatenMessart.clear();
                dc.DatenEinheit.clear();
            }
        } else {
            const kxdata::InstrumentChannel ic = w_.instrumentChannel(ch);
            dc.DatenMessartCode = ic.KanalMessartCode;
            dc.DatenMessart = QString::number(ch);
            if (ic.KanalMessart != QLatin1String(" "))
                dc.DatenMessart += QStringLiteral(": ") + ic.KanalMessart;
            dc.DatenEinheitCode = ic.KanalEinheitCode;
            dc.DatenEinheit = ic.KanalEinheit;
        }
    }
}

void Readout::finishRead(int32_t n, bool multi)
{
    if (outcome_.kind == ReadoutOutcome::NotRead)
        outcome_.kind = ReadoutOutcome::Full;
    kxdata::MeasurementDataSet& d = w_.dataSet();
    // No number formats here: the grid works them out as it shows the
    // records (showReadoutData below), and a read-out without a window
    // shows none.
    describeChannels(multi);
    if (multi)
        s_.AufzeichnungGelesen = -1;
    DiagrammeAktualisieren(w_.loggerSlot());
    d.DatenVorhanden = true;
    const int slot = w_.loggerSlot();
    Registry& reg = registry();
    if (slot >= 1 && slot < reg.deviceCount())
        reg.DeviceSlot[slot].Unsaved = -1;
    if (progressShown_)
        progress_.end();
    progressShown_ = false;
    w_.showReadoutData();
    if (multi)
        s_.Info_Datensaetze = n;
    ui::services().beep();
}

int16_t Readout::run(int16_t& nr)
{
    base_ = w_.Basisadresse();
    // A lost instrument leaves base 0; requests to 0 + n would reach other
    // instruments.
    if (base_ <= 0)
        return kReadDone;

    kxdata::MeasurementDataSet& d = w_.dataSet();
    readLidTexts();
    z_ = d.ZusLoggerKanaele;
    g_ = w_.GeraeteKanalzahl();
    if (g_ < 0)
        g_ = 0;
    const int total = g_ + z_;
    if (total < 1 || total > kMaxReadChannels) {
        emptyDataSet();
        return kNoChannel;
    }

    Request r;
    int16_t st = r.send(base_, kCodeStatus, 0, 0);
    if (st < 0) {
        ui::message(w_.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning,
                    T(1017) + QStringLiteral(", ") + w_.loggerCaption());
        return kReadDone;
    }
    if (r.lv == 1) {
        if (ui::message(w_.loggerParent(), T(1720), ui::Icon::Question, T(1313), ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return kReadDone;
        if (!alive())
            return kReadDone;
        LoggerStop(w_);
        WaitSeconds(0.1f);
    }

    s_.AufzeichnungGelesen = 0;
    // A lost connection (the refresh has said so) ends the read-out before
    // anything is requested or the data set is touched.
    if (!w_.LeseEchtzeit() || !alive() || w_.Basisadresse() != base_)
        return kReadDone;

    const bool multi = s_.LoggerMehrfach != 0 && s_.LoggerZyklisch != 0;
    if (multi) {
        if (r.send(base_, kCodeRecordings, 0, 0) == 0) {
            s_.LoggerMehrfach = -1;
            const int16_t count = static_cast<int16_t>(r.lv < 0 ? 0 : (r.lv > kMaxAufzeichnungen ? kMaxAufzeichnungen : r.lv));
            if (count != s_.Aufzeichnungen)
                s_.AufzeichnungslisteGueltig = 0;
            s_.Aufzeichnungen = count;
        }
        if (nr == -1)
            nr = static_cast<int16_t>(s_.Aufzeichnungen - 1);
        if (nr < 0 || nr > s_.Aufzeichnungen - 1) {
            ui::services().beep();
            return kReadDone;
        }
        st = r.send(base_, kCodeSelect, 0, nr);
        if (st < 0)
            return kReadDone;
        s_.GeleseneAufzeichnung = static_cast<int16_t>(r.lv);
        st = LeseLoggerFileInfo(w_);
        if (st < 0 || s_.Info_Datensaetze < 1) {
            ui::services().beep();
            return kReadDone;
        }
    } else {
        LeseLoggerzustand(w_);
        if (s_.Info_Datensaetze < 1)
            return kReadDone;
    }

    const int32_t n = s_.Info_Datensaetze;
    outcome_.expected = n;
    if (n > kMaxDatensaetze) {
        ui::message(w_.loggerParent(),
                    kxdata::errorMessageText(kxdata::FileError::badCounts(QString::number(n))),
                    ui::Icon::Information, T(1021));
        return kReadError;
    }

    struct BusyPointer {
        BusyPointer() { ui::services().setBusyPointer(true); }
        ~BusyPointer() { ui::services().setBusyPointer(false); }
    } busy;
    progress_.begin(w_.loggerCaption() + QStringLiteral(": ") + T(1021));
    progressShown_ = true;
    // The old data go now. While the blocks come in (events run between
    // them) the window shows no grid over storage that is still being filled.
    d.DatenVorhanden = false;
    w_.clearReadoutData();
    try {
        // The blocks write every timestamp and value, but for the L-Id column
        // of a cyclic logger, which stays 0; so only then is the memory cleared.
        d.reset(total, n, s_.LoggerZyklisch != 0 && z_ == 1);
    } catch (const std::bad_alloc&) {
        return reportError(kxdata::errorMessageText(kxdata::FileError::outOfMemory()));
    }
    start_ = s_.AufzeichnungStart;
    d.LoggerdatenStart = s_.AufzeichnungStart;
    d.LoggerdatenStopp = s_.AufzeichnungStopp;
    d.DatenZyklisch = s_.LoggerZyklisch;
    d.DatenZykluszeit = s_.LoggerZykluszeit;

    int16_t res = d.DatenZyklisch != 0 ? readCyclic(n) : readManual(n);
    if (!alive()) {
        progress_.end();
        return kReadDone;
    }
    if (res == -1) {
        res = kReadDone;
    } else if (res == kReadDone) {
        finishRead(n, multi);
    }
    if (progressShown_)
        progress_.end();
    progressShown_ = false;
    return res;
}

} // namespace

ReadoutProgress& defaultReadoutProgress()
{
    static WaitProgressReadout p;
    return p;
}

int16_t LeseLoggerBlock(int16_t address, int32_t first, int16_t count, double* buffer, bool cyclic)
{
    int16_t status = 0;
    for (int attempt = 0; attempt < kBlockAttempts; ++attempt) {
        int32_t lv = count;
        buffer[0] = first;
        int16_t unused = 0;
        status = ordalink::bus().OLTransmit(address, cyclic ? kCodeCyclicBlock : kCodeManualRecord, unused, buffer, lv);
        if (status >= 0 && lv == count)
            return 0;
    }
    // Short on every attempt: the block is not complete, whatever the status.
    return status < 0 ? status : kShortBlockStatus;
}

void ZusLoggerKanal1TexteLesen(int16_t base, kxdata::MeasurementDataSet& d)
{
    const int count = std::clamp<int>(d.LoggerLIDZahl, 0, kMaxLidTexts);
    const int length = std::clamp<int>(d.LoggerLIDLaenge, 0, kMaxLidLength);
    const int total = count * length;
    std::vector<char> buffer(static_cast<size_t>(std::max(total + 1, kLidBufferSize)), 0);
    int32_t lv = total;
    int16_t unused = 0;
    const int16_t st = ordalink::bus().OLTransmitString(base, kCodeLidTexts, unused, buffer.data(), lv);
    if (st < 0) {
        d.LoggerLIDTexte = QStringList(count, QString());
        ui::message(nullptr, T(1456) + QLatin1Char('\r') + buslink::BusStatusText(st), ui::Icon::Warning, QString());
        return;
    }
    QStringList list;
    list.reserve(count);
    for (int t = 0; t < count; ++t) {
        QByteArray bytes(buffer.data() + static_cast<size_t>(t) * length, length);
        for (char& ch : bytes)
            if (ch == 0)
                ch = ' ';
        list << ansi::decode(bytes);
    }
    d.LoggerLIDTexte = list;
}

void DiagrammeAktualisieren(int slot)
{
    Registry& reg = registry();
    for (int i = 1; i < reg.diagramCount(); ++i)
        if (IDiagramWindow* dw = reg.diagram(i))
            dw->updateSeriesOfDevice(slot);
}

int16_t LeseLoggerspeicher(ILoggerWindow& w, int16_t& aufzeichnungNr, ReadoutProgress* progress,
                           ReadoutOutcome* outcome)
{
    LoggerState& s = w.loggerState();
    QPointer<QWidget> guard(w.loggerParent());
    const bool hadWidget = w.loggerParent() != nullptr;
    s.LeseLaeuft = -1;
    // A recording on the PC of this instrument waits for the read-out.
    const buslink::InstrumentClaim claim(w.Basisadresse(), buslink::ClaimReason::LoggerReadout);
    ReadoutOutcome scratch;
    ReadoutOutcome& out = outcome ? *outcome : scratch;
    out = ReadoutOutcome{};
    Readout readout(w, progress ? *progress : defaultReadoutProgress(), out);
    const int16_t result = readout.run(aufzeichnungNr);
    if (hadWidget && guard.isNull())
        return result;
    s.LeseLaeuft = 0;
    w.activate();
    return result;
}

} // namespace logger
