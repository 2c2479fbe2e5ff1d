// Measurement data at scale: a generated file of 1,000,000 records x 8
// channels. Each measured operation runs next to its plain baseline in the
// same run so the ratios can be read off directly:
//   read into a data set      vs  reading the file's bytes
//   save (safe, synced)       vs  writing the same bytes (with and without sync)
//   CSV export                    bytes per second of output
//   grid build, 1M records    vs  grid build, 1K records
//   peak memory while reading vs  the size of the values held
#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/DataGridView.h"
#include "data/DataTexts.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace kxdata;

namespace {

constexpr int kRecords = 1000000;
constexpr int kChannels = 8;

MeasurementDataSet makeSet(int records, bool cyclic)
{
    MeasurementDataSet s;
    s.reset(kChannels, records);
    s.setGeraeteKanalzahl(kChannels);
    s.GeraeteID = 0x33700A15;
    s.DatenZyklisch = cyclic ? -1 : 0;
    s.DatenZykluszeit = 10;
    s.LoggerdatenStart = 45000.0;
    for (int c = 1; c <= kChannels; ++c) {
        s.channel(c).DatenEinheitCode = 1;
        s.channel(c).DatenMessart = QStringLiteral("%1: Temperatur").arg(c);
    }
    double* v = s.valueData();
    for (int r = 0; r < records; ++r)
        for (int c = 0; c < kChannels; ++c)
            v[static_cast<size_t>(r) * kChannels + c] = std::round((20.0 + 5.0 * std::sin(r * 0.001 + c)) * 100) / 100;
    s.valuesChanged();
    if (cyclic)
        s.fillCyclicTimes();
    else
        for (int r = 1; r <= records; ++r)
            s.setDaten_T(r, 45000.0 + r * 10.0 / 86400 + (r % 7) * 1e-6);
    s.LoggerdatenStopp = s.Daten_T(records);
    s.Kommentar = QStringLiteral("benchmark");
    s.DatenVorhanden = true;
    return s;
}

struct Fixture {
    QTemporaryDir dir;
    QString file;
    QString fileTimed;
    qint64 bytes = 0;
    MeasurementDataSet set;

    Fixture()
    {
        setTextProvider(TextProvider{[](int32_t) { return QStringLiteral("°C"); },
                                     [](int32_t) { return QStringLiteral("Temperatur"); },
                                     [](double) { return QStringLiteral("Fehler"); },
                                     [](int32_t) { return QStringLiteral("QDM"); }});
        set = makeSet(kRecords, true);
        file = dir.filePath("big.bmd");
        saveBmd(set, file);
        bytes = QFileInfo(file).size();
        fileTimed = dir.filePath("timed.bmd");
        saveBmd(makeSet(kRecords, false), fileTimed);
    }
};

Fixture& fx()
{
    static Fixture f;
    return f;
}

// Arg 0: QFile::readAll, a fresh buffer per read (as any reader allocates);
// Arg 1: into one buffer reused across reads (already in memory).
void PlainRead(benchmark::State& state)
{
    QByteArray buf(fx().bytes, Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(fx().file);
        f.open(QIODevice::ReadOnly);
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(f.readAll());
        else
            benchmark::DoNotOptimize(f.read(buf.data(), buf.size()));
    }
    state.SetBytesProcessed(state.iterations() * fx().bytes);
    state.SetLabel(state.range(0) == 0 ? "readAll" : "reused buffer");
}
BENCHMARK(PlainRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ReadIntoDataSet(benchmark::State& state)
{
    const QString path = state.range(0) ? fx().file : fx().fileTimed;
    for (auto _ : state) {
        MeasurementDataSet s;
        const auto res = loadBmd(path, s);
        if (res.status != BmdReadResult::Ok)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s.valueData());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.SetLabel(state.range(0) ? "cyclic" : "timestamps");
}
BENCHMARK(ReadIntoDataSet)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void PlainWrite(benchmark::State& state)
{
    QByteArray buf(fx().bytes, 'x');
    const bool sync = state.range(0) != 0;
    const QString path = fx().dir.filePath("plain.bin");
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(buf);
        f.flush();
        if (sync)
            ::fdatasync(f.handle());
        f.close();
    }
    state.SetBytesProcessed(state.iterations() * fx().bytes);
    state.SetLabel(sync ? "synced" : "no sync");
}
BENCHMARK(PlainWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SaveDataSet(benchmark::State& state)
{
    const QString path = fx().dir.filePath("saved.bmd");
    for (auto _ : state) {
        if (!saveBmd(fx().set, path).ok())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * fx().bytes);
}
BENCHMARK(SaveDataSet)->Unit(benchmark::kMillisecond);

void CsvExport(benchmark::State& state)
{
    ExportContext ctx;
    ctx.caption = QStringLiteral("/data/big.bmd");
    ctx.versionText = QStringLiteral("V3.60");
    ctx.text = [](int n) { return QString::number(n); };
    ExportSettings st;
    st.dateFormat = state.range(0) == 1 ? -1 : 1;
    st.dateFormatUnix = state.range(0) == 2 ? -1 : 0;
    const QString path = fx().dir.filePath("out.csv");
    qint64 written = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        exportCsv(fx().set, st, ctx, f);
        f.close();
        written += QFileInfo(path).size();
    }
    state.SetBytesProcessed(written);
    state.SetLabel(state.range(0) == 0 ? "date as number" : state.range(0) == 1 ? "date as text" : "date single column");
}
BENCHMARK(CsvExport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Number formats are worked out once per content (after a read-out or load);
// this is that one-time cost for the whole set.
void NumberFormats(benchmark::State& state)
{
    for (auto _ : state) {
        MeasurementDataSet& s = fx().set;
        s.valuesChanged();
        s.ZahlenformateBestimmen();
    }
}
BENCHMARK(NumberFormats)->Unit(benchmark::kMillisecond);

// Building the grid: model, column widths, headings and edit boxes, and a
// paint of the first page (the only rows formatted).
void GridBuild(benchmark::State& state)
{
    MeasurementDataSet s = state.range(0) == kRecords ? makeSet(kRecords, true) : makeSet(1000, true);
    s.ZahlenformateBestimmen();
    DataGridView view;
    view.resize(1000, 700);
    view.setDataSet(&s);
    view.show();
    QPixmap pm(view.size());
    for (auto _ : state) {
        view.DatenGitterAufbauen();
        view.grid()->viewport()->render(&pm);
    }
    state.counters["formatted cells"] = static_cast<double>(view.model()->formattedCells()) / state.iterations();
}
BENCHMARK(GridBuild)->Arg(1000)->Arg(kRecords)->Unit(benchmark::kMicrosecond);

long statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// In a child process: the peak resident size gained while reading, against
// the bytes of values (and timestamps) the set holds afterwards.
void PeakMemoryWhileReading(benchmark::State& state)
{
    const QString path = state.range(0) ? fx().file : fx().fileTimed;
    double ratio = 0, ratioWithTimes = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0)
            state.SkipWithError("pipe");
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            { std::ofstream("/proc/self/clear_refs") << "5"; }
            const long before = statusKb("VmRSS:");
            MeasurementDataSet s;
            loadBmd(path, s);
            const long peak = statusKb("VmHWM:");
            const double values = double(s.P_Daten_Datensaetze()) * s.DatenKanalzahl() * 8 / 1024;
            const double times = double(s.P_Daten_Datensaetze()) * 8 / 1024;
            double out[2] = {(peak - before) / values, (peak - before) / (values + times)};
            (void)!write(fds[1], out, sizeof out);
            _exit(0);
        }
        close(fds[1]);
        double in[2] = {0, 0};
        (void)!read(fds[0], in, sizeof in);
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        ratio = in[0];
        ratioWithTimes = in[1];
    }
    state.counters["peak/values"] = ratio;
    state.counters["peak/(values+times)"] = ratioWithTimes;
    state.SetLabel(state.range(0) ? "cyclic" : "timestamps");
}
BENCHMARK(PeakMemoryWhileReading)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fx();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
