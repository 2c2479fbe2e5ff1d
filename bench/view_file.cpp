// The largest view the program writes: every device section the view
// numbers and as many diagrams, each with 30 series, a zoom and 99 labels.
// Writing it into the file's text and reading it back.
#include "diagramwin/ViewFormat.h"
#include "platform/PrivateProfile.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace viewfile;

namespace {

View largestView()
{
    View v;
    v.main.port = 1;
    for (int n = 1; n <= kMaxDeviceSections; ++n)
        v.devices.push_back(DeviceSection{0, QStringLiteral("/home/user/measurements/hall %1.bmd").arg(n), n, 2, 64000,
                                          Placement{15 * n, 30 * n, 6000, 4500}});
    for (int m = 1; m <= kMaxDiagramSections; ++m) {
        DiagramSection d;
        d.state = 0;
        d.placement = Placement{0, 0, 9000, 6000};
        for (int k = 1; k <= kMaxSeriesKeys; ++k)
            d.series.push_back(SeriesRef{k, 1 + k % 4, 0, true});
        d.xmin = QStringLiteral("01.03.2024 12:00:00");
        d.xmax = QStringLiteral("02.03.2024 12:00:00");
        d.zoom[1] = GroupZoom{QStringLiteral("-1.5"), QStringLiteral("22.25")};
        d.zoom[2] = GroupZoom{QStringLiteral("40"), QStringLiteral("60")};
        d.name = QStringLiteral("Diagram %1").arg(m);
        d.cursor = d.legend = d.symbols = QStringLiteral("-1");
        for (int i = 1; i <= kMaxLabels; ++i)
            d.labels.push_back(Label{QStringLiteral("label %1 of diagram %2").arg(i).arg(m), 1, 1 + i % 15, i * 10});
        v.diagrams.push_back(std::move(d));
    }
    return v;
}

void BM_WriteLargestView(benchmark::State& state)
{
    const View v = largestView();
    qint64 bytes = 0;
    for (auto _ : state) {
        profile::PrivateProfile f;
        write(v, f);
        const QByteArray text = f.toBytes();
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteLargestView)->Unit(benchmark::kMillisecond);

void BM_ReadLargestView(benchmark::State& state)
{
    profile::PrivateProfile f;
    write(largestView(), f);
    const QByteArray text = f.toBytes();
    for (auto _ : state) {
        const View v = read(profile::PrivateProfile::fromBytes(text), 1);
        benchmark::DoNotOptimize(v.diagrams.size());
    }
}
BENCHMARK(BM_ReadLargestView)->Unit(benchmark::kMillisecond);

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
