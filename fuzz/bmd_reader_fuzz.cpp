// Feeds arbitrary bytes to the .bmd reader. A file it accepts goes on through
// the number formats, the writer (whose output must read back to the same
// shape) and the CSV export, the paths a window takes with a loaded file.
#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/DataTexts.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace kxdata;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Fixed texts: the fuzzer exercises the file code, not the bus library.
    setTextProvider(TextProvider{
        [](int32_t c) { return QString::number(c); },
        [](int32_t c) { return QStringLiteral("kind %1").arg(c); },
        [](double v) { return QStringLiteral("error %1").arg(v); },
        [](int32_t id) { return QStringLiteral("type %1").arg(id); },
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    MeasurementDataSet set;
    const BmdReadResult res = readBmd(in, set);
    if (res.status != BmdReadResult::Ok)
        return 0;

    set.ZahlenformateBestimmen();

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!writeBmd(set, out).ok())
        std::abort(); // whatever was read must be writable
    out.close();
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    MeasurementDataSet back;
    if (readBmd(again, back).status != BmdReadResult::Ok || back.P_Daten_Datensaetze() != set.P_Daten_Datensaetze()
        || back.DatenKanalzahl() != set.DatenKanalzahl() || back.LoggerLIDZahl != set.LoggerLIDZahl)
        std::abort();

    ExportContext ctx;
    ctx.caption = QStringLiteral("fuzz");
    ctx.versionText = QStringLiteral("V0");
    ctx.text = [](int n) { return QString::number(n); };
    ExportSettings st;
    st.dateFormat = static_cast<int16_t>(size % 2 ? -1 : 1);
    st.dateFormatUnix = static_cast<int16_t>(size % 3 ? 0 : -1);
    exportCsvBytes(set, st, ctx);
    return 0;
}
