// Printed reports at scale.
//   table report of 100,000 records x 4 channels into a PDF file, as
//   'korvexlog-tool print' makes it (read the file, lay out, write the PDF)
//   vs  the CSV export of the same file, as 'korvexlog-tool csv' makes it
//   time to the first page of a 64,000 x 4 set held by a window (what the
//   user waits for before the printer starts)
#include "BenchDataSet.h"

#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/DataTexts.h"
#include "platform/PathText.h"
#include "print/PrintJob.h"
#include "print/ReportLayout.h"
#include "shell/Texts.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace kxdata;

namespace {

constexpr int kChannels = 4;

MeasurementDataSet makeSet(int records)
{
    MeasurementDataSet s = benchdata::makeSet(records, true, kChannels);
    s.P_LoggerTyp = QStringLiteral("QDM 3370");
    for (int c = 1; c <= kChannels; ++c)
        s.channel(c).DatenEinheit = QStringLiteral("°C");
    s.Kommentar = QStringLiteral("Halle 3\r\nSensor A");
    return s;
}

struct Fixture {
    QTemporaryDir dir;
    QString file;

    Fixture()
    {
        setTextProvider(TextProvider{[](int32_t) { return QStringLiteral("°C"); },
                                     [](int32_t) { return QStringLiteral("Temperatur"); },
                                     [](double) { return QStringLiteral("Fehler"); },
                                     [](int32_t) { return QStringLiteral("QDM"); }});
        texts::setLanguageOffset(2000);
        file = dir.filePath("big.bmd");
        saveBmd(makeSet(100000), file);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ToolPrintTable_100k(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString out = f.dir.filePath("out.pdf");
    int pages = 0;
    for (auto _ : state) {
        MeasurementDataSet set;
        loadBmd(f.file, set);
        set.ZahlenformateBestimmen();
        auto job = print::PrintJob::forPdf(out, QPageLayout::Portrait);
        print::PageFrame frame;
        print::ReportWindow w;
        w.MyName = ShortenPath(f.file, 100);
        w.P_DatenDatei = true;
        w.DatenKommentar = set.DatenKommentar();
        const print::ReportResult r =
            print::printTable(*job, frame, print::ReportOptions{}, w, set, 1, set.P_Daten_Datensaetze());
        if (!r.ok)
            state.SkipWithError("report failed");
        pages = r.pages;
    }
    state.counters["pages"] = pages;
    state.counters["records/s"] = benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ToolPrintTable_100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ToolCsv_100k(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString out = f.dir.filePath("out.csv");
    for (auto _ : state) {
        MeasurementDataSet set;
        loadBmd(f.file, set);
        QSaveFile file(out);
        file.open(QIODevice::WriteOnly);
        exportCsv(set, ExportSettings::defaults(QLatin1Char('.')), ExportContext::forProgram(f.file), file);
        file.commit();
    }
    state.counters["records/s"] = benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ToolCsv_100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// From OK (the report starts on the window's set) to the first finished
// page, which is when a printer can start.
void BM_FirstPage_64k(benchmark::State& state)
{
    const MeasurementDataSet set = [] {
        MeasurementDataSet s = makeSet(64000);
        s.ZahlenformateBestimmen();
        return s;
    }();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        QPainter painter(&writer);
        QElapsedTimer clock;
        double firstPage = -1;
        clock.start();
        {
            print::ReportCanvas canvas(painter, QSizeF(210, 297), [&] {
                firstPage = clock.nsecsElapsed() / 1e9;
                return false; // stop here: only the first page counts
            });
            print::ReportWindow w;
            w.MyName = QStringLiteral("Instrument 01 QDM 3370");
            print::ReportTabelle(canvas, print::PageFrame{}, print::ReportOptions{}, w, set, 1, 64000);
        }
        painter.end();
        state.SetIterationTime(firstPage);
    }
}
BENCHMARK(BM_FirstPage_64k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
