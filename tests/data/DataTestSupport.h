#pragma once
// Small helpers for the data tests: fixed library texts and sample sets.

#include "data/DataTexts.h"
#include "data/MeasurementDataSet.h"

#include <QString>
#include <cmath>

namespace datatest {

// Units: 1 "°C", 2 "%rH", anything else a blank (no unit). Kinds: "kind<n>".
// Error values: "Err<v - 100000000>". Types: "Type<hex>".
inline kxdata::TextProvider fixedTexts()
{
    return kxdata::TextProvider{
        [](int32_t c) { return c == 1 ? QStringLiteral("°C") : c == 2 ? QStringLiteral("%rH") : QStringLiteral(" "); },
        [](int32_t c) { return QStringLiteral("kind%1").arg(c); },
        [](double v) { return QStringLiteral("Err%1").arg(static_cast<qint64>(std::llround(v - 100000000.0))); },
        [](int32_t id) { return QStringLiteral("Type%1").arg(static_cast<uint32_t>(id), 0, 16); },
    };
}

// A set of `n` records and `k` data channels (the last one an L-Id channel
// when `lid`), values v(c, r) = r * 1.25 + c / 10.
inline kxdata::MeasurementDataSet sampleSet(int k, int n, bool cyclic, bool lid)
{
    kxdata::MeasurementDataSet s;
    s.reset(k, n);
    s.setGeraeteKanalzahl(lid ? k - 1 : k);
    for (int i = 1; i <= s.GeraeteKanalzahl(); ++i) {
        auto& ic = s.instrumentChannel(i);
        ic.KanalEinheitCode = i;
        ic.KanalMessartCode = 10 + i;
        ic.KanalDezimalstellen = 2;
        ic.KanalBereichMin = -40;
        ic.KanalBereichMax = 125.5;
    }
    s.GeraeteID = 0x33700A15;
    s.P_LoggerTyp = QStringLiteral("Type33700a15");
    s.ZusLoggerKanaele = lid ? 1 : 0;
    for (int c = 1; c <= k; ++c) {
        auto& ch = s.channel(c);
        const bool isLid = lid && c == k;
        ch.DatenEinheitCode = isLid ? 0 : (c == 1 ? 1 : 2);
        ch.DatenEinheit = isLid ? QStringLiteral(" ") : (c == 1 ? QStringLiteral("°C") : QStringLiteral("%rH"));
        ch.DatenMessart = isLid ? QString() : QStringLiteral("%1: Temperatur ä").arg(c);
    }
    s.DatenZyklisch = cyclic ? -1 : 0;
    s.DatenZykluszeit = cyclic ? 60 : 0;
    s.LoggerdatenStart = 40000.25; // 6 July 2009 06:00
    for (int r = 1; r <= n; ++r) {
        s.setDaten_T(r, cyclic ? (s.LoggerdatenStart * 86400 + (r - 1) * 60.0) / 86400
                               : 40000.25 + r * 0.013 + (r % 3) * 0.0001);
        for (int c = 1; c <= k; ++c)
            s.setDaten_Y(c, r, (lid && c == k) ? double(r % 4) : r * 1.25 + c / 10.0);
    }
    s.LoggerdatenStopp = s.Daten_T(n);
    if (lid) {
        s.LoggerLIDZahl = 3;
        s.LoggerLIDLaenge = 8;
        s.LoggerLIDTexte = {QStringLiteral("Kessel  "), QStringLiteral("        "), QStringLiteral("Tank,  B")};
    }
    s.Kommentar = QStringLiteral("Zeile 1\r\nLine \"2\"");
    s.DatenVorhanden = true;
    return s;
}

} // namespace datatest
