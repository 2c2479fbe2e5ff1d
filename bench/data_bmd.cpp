// Measurement data at scale: a generated file of 1,000,000 records x 8
// channels. Each measured operation runs next to its plain baseline in the
// same run so the ratios can be read off directly:
//   read into a data set      vs  reading the file's bytes
//   save (safe, synced)       vs  writing the same bytes (with and without sync)
//   CSV export                    bytes per second of output
//   grid build, 1M records    vs  grid build, 1K records
//   peak memory while reading vs  the size of the values held
#include "BenchDataSet.h"
#include "BenchTiming.h"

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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <vector>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace kxdata;

namespace {

constexpr int kRecords = 1000000;
using benchdata::kChannels;

using benchdata::makeSet;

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

// ---- The rows of the speed table, each as a ratio to its baseline ----

struct ProcessTime {
    double wall = 0;
    double cpu = 0; // user + system of the child
};

// Runs a program with its output to /dev/null.
ProcessTime runProcess(const std::vector<std::string>& argv)
{
    const auto a = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> args;
        for (const std::string& s : argv)
            args.push_back(const_cast<char*>(s.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    ProcessTime t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    t.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
    return t;
}

ProcessTime medianProcess(int runs, const std::vector<std::string>& argv)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const ProcessTime t = runProcess(argv);
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {medianOf(wall), medianOf(cpu)};
}

// Reading 1M x 8 into a data set against reading the file into a buffer
// already in memory (goal: at most 3 times), in CPU time.
void Table_ReadVsReusedBuffer(benchmark::State& state)
{
    QByteArray buf(fx().bytes, Qt::Uninitialized);
    for (auto _ : state) {
        const double base = medianCpuSeconds(5, [&] {
            QFile f(fx().file);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.read(buf.data(), buf.size()));
        });
        const double ours = medianCpuSeconds(5, [&] {
            MeasurementDataSet s;
            loadBmd(fx().file, s);
            benchmark::DoNotOptimize(s.valueData());
        });
        state.counters["ours_ms"] = ours * 1e3;
        state.counters["base_ms"] = base * 1e3;
        state.counters["ratio"] = ours / base;
    }
}
BENCHMARK(Table_ReadVsReusedBuffer)->Iterations(1)->Unit(benchmark::kMillisecond);

// CSV export per date format: MB/s in process, and the whole korvexlog-tool
// csv process against the export in process (goal: at least 300 MB/s, the
// process within 1.3 times). Both sides in CPU time.
void Table_CsvExport(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    ExportContext ctx = ExportContext::forProgram(QStringLiteral("/data/big.bmd"));
    ExportSettings st;
    st.dateFormat = mode == 1 ? -1 : 0;
    st.dateFormatUnix = mode == 2 ? -1 : 0;
    const QString path = fx().dir.filePath("table.csv");
    const char* dateArg = mode == 0 ? "number" : mode == 1 ? "text" : "iso";
    for (auto _ : state) {
        // Five of each: a single busy moment of a shared machine moves a
        // median of three.
        const double inProcess = medianCpuSeconds(5, [&] {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            exportCsv(fx().set, st, ctx, f);
        });
        const double bytes = static_cast<double>(QFileInfo(path).size());
        const ProcessTime p = medianProcess(5, {KORVEX_TOOL, "csv", fx().file.toStdString(), path.toStdString(),
                                                "--date", dateArg});
        state.counters["MBps_in_process"] = bytes / inProcess / 1e6;
        state.counters["MBps_process_cpu"] = bytes / p.cpu / 1e6;
        state.counters["process_cpu_ratio"] = p.cpu / inProcess;
    }
    state.SetLabel(mode == 0 ? "date as number" : mode == 1 ? "date as text" : "date single column");
}
BENCHMARK(Table_CsvExport)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// korvexlog-tool info of the 64 MB file against cat of it, whole processes
// (goal: at most 3 times, wall and CPU).
void Table_InfoVsCat(benchmark::State& state)
{
    for (auto _ : state) {
        const ProcessTime cat = medianProcess(7, {"/bin/cat", fx().file.toStdString()});
        const ProcessTime info = medianProcess(7, {KORVEX_TOOL, "info", fx().file.toStdString()});
        state.counters["wall_ratio"] = info.wall / cat.wall;
        state.counters["cpu_ratio"] = info.cpu / std::max(cat.cpu, 1e-4);
        state.counters["info_ms"] = info.wall * 1e3;
        state.counters["cat_ms"] = cat.wall * 1e3;
    }
}
BENCHMARK(Table_InfoVsCat)->Iterations(1)->Unit(benchmark::kMillisecond);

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
