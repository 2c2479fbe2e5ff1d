// File -> Open of a 1,000,000 x 8 .bmd in the program: from the command
// until the window has painted the first page of its grid (the file read,
// the window built, the number formats, the grid's first rows, the paint),
// as DatenDateiOeffnen runs it under the main window.
#include "BenchDataSet.h"

#include "data/BmdFile.h"
#include "data/DataFileCommands.h"
#include "data/DataGridView.h"
#include "data/DataTexts.h"
#include "devicewindow/frm_QDM.h"
#include "platform/HeadlessUi.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace kxdata;

namespace {

constexpr int kRecords = 1000000;

// Nothing may wait for a person during a benchmark.
class QuietUi : public ui::HeadlessUi {
public:
    ui::Answer message(QWidget*, const QString&, ui::Icon, const QString&, ui::Buttons) override
    {
        return ui::Answer::Ok;
    }
    // As the program's own services do.
    void processEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }
    void paintPending() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50); }
};

QString writeFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("big.bmd");
    saveBmd(benchdata::makeSet(kRecords, true), path);
    return path;
}

void BM_FileOpenUntilFirstGridPage(benchmark::State& state)
{
    QuietUi quiet;
    ui::install(&quiet);
    QTemporaryDir dir;
    const QString path = writeFile(dir);
    appState() = AppState{};
    shellHooks().createDeviceWindow = [](int i) -> QWidget* { return new frm_QDM(i); };
    registry().reset();
    auto mdi = std::make_unique<MDI>();
    mdi->resize(1200, 900);
    mdi->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        DatenDateiOeffnen(path);
        // The paint of the shown window, its grid's first page included.
        QCoreApplication::processEvents();
        state.PauseTiming();
        for (int i = 1; i < registry().deviceCount(); ++i) {
            if (auto* w = dynamic_cast<frm_QDM*>(registry().device(i))) {
                registry().DeviceSlot[i].Unsaved = 0;
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                    sub->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    mdi->hide();
    mdi.reset();
    ui::install(nullptr);
}
BENCHMARK(BM_FileOpenUntilFirstGridPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setTextProvider(TextProvider{[](int32_t) { return QStringLiteral("°C"); },
                                 [](int32_t) { return QStringLiteral("Temperatur"); },
                                 [](double) { return QStringLiteral("Fehler"); },
                                 [](int32_t) { return QStringLiteral("QDM"); }});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
