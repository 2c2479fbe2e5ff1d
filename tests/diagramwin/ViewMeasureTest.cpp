// The measuring state in view files: keys of its own, written and read back
// through the view's format, and carried from one diagram control to another.
#include "diagram/Diagram.h"
#include "diagram/DisplaySettings.h"
#include "diagram/MeasureTool.h"
#include "diagramwin/ViewFormat.h"
#include "diagramwin/ViewMeasure.h"
#include "platform/DayNumber.h"
#include "platform/PrivateProfile.h"
#include "support/ScriptedUi.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace viewfile;

namespace {

View viewWith(std::optional<MeasureKeys> measure)
{
    View v;
    DiagramSection d;
    d.series = {SeriesRef{1, 1, 0, true}};
    d.measure = std::move(measure);
    v.diagrams.push_back(d);
    v.main.diagramCount = 1;
    return v;
}

View roundTrip(const View& v)
{
    profile::PrivateProfile f;
    write(v, f);
    return read(profile::PrivateProfile::fromBytes(f.toBytes()), 1);
}

} // namespace

TEST(ViewMeasure, KeysComeBackAndOldViewsHaveNone)
{
    MeasureKeys k;
    k.on = true;
    k.a = 45352.512345678901;
    k.b = 45350.25;
    k.activeB = true;
    k.activationEnergy = 60.5;
    k.bands = {MeasureBand{"Logger: Temperature [°C]", 2.0, 8.0}, MeasureBand{"Logger: Humidity [%rH]", std::nullopt, 70.0}};
    const View back = roundTrip(viewWith(k));
    ASSERT_EQ(back.diagrams.size(), 1u);
    ASSERT_TRUE(back.diagrams[0].measure);
    const MeasureKeys& r = *back.diagrams[0].measure;
    EXPECT_TRUE(r.on);
    EXPECT_EQ(*r.a, *k.a); // exact: written locale-free with all digits
    EXPECT_EQ(*r.b, *k.b);
    EXPECT_TRUE(r.activeB);
    EXPECT_EQ(*r.activationEnergy, 60.5);
    ASSERT_EQ(r.bands.size(), 2u);
    EXPECT_EQ(r.bands[0].series, QString::fromUtf8("Logger: Temperature [°C]"));
    EXPECT_EQ(*r.bands[0].low, 2.0);
    EXPECT_FALSE(r.bands[1].low);
    EXPECT_EQ(*r.bands[1].high, 70.0);

    EXPECT_FALSE(roundTrip(viewWith(std::nullopt)).diagrams[0].measure) << "a view without the keys";

    // A damaged count stays within its ceiling; a band without a series name is dropped.
    QByteArray hostile = "[MDI]\nVersion=1.1\nDiagrammZahl=1\n[Diagramm1]\nMessen=-1\nBandZahl=100000\n"
                         "BandUnten1=1\n";
    for (int i = 2; i <= 60; ++i)
        hostile += QStringLiteral("Band%1=s%1\nBandOben%1=5\n").arg(i).toLatin1();
    const View h = read(profile::PrivateProfile::fromBytes(hostile), 1);
    ASSERT_TRUE(h.diagrams[0].measure);
    EXPECT_EQ(h.diagrams[0].measure->bands.size(), size_t(kMaxMeasureBands - 1));
    EXPECT_FALSE(h.diagrams[0].measure->a);
}

TEST(ViewMeasure, StateCarriesFromOneDiagramToAnother)
{
    ScriptedUi ui;
    plotvane::openDisplayStore()->clear();
    const double t0 = daynumber::fromDateTime(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    QList<double> x, y;
    for (int i = 0; i < 50; ++i) {
        x << t0 + i / 1440.0;
        y << 20.0 + i % 7;
    }
    QWidget host1, host2;
    auto make = [&](QWidget& host) {
        auto* d = new Diagram(&host);
        d->resize(800, 500);
        d->SeriesAdd("Logger", 1, 1, 1, int(x.size()), QVariant::fromValue(x), QVariant::fromValue(y), "°C",
                     "Temperature", false, 0, 0);
        d->ZoomAll();
        return d;
    };
    Diagram* a = make(host1);
    a->SetMeasuring(true);
    a->SetMeasureTime(0, x[10]);
    a->SetMeasureTime(1, x[30]);
    a->SetMeasureActive(1);
    a->SetActivationEnergy(70.0);
    a->measureTool().setBand(1, 1, plotvane::Band{21.0, 25.0});

    profile::PrivateProfile f;
    writeMeasure(f, "Diagramm1", measureKeysOf(*a));
    const std::optional<MeasureKeys> k = readMeasure(profile::PrivateProfile::fromBytes(f.toBytes()), "Diagramm1");
    ASSERT_TRUE(k);

    Diagram* b = make(host2);
    applyMeasureKeys(*b, *k);
    EXPECT_TRUE(b->IsMeasuring());
    EXPECT_EQ(b->MeasureTime(0), x[10]);
    EXPECT_EQ(b->MeasureTime(1), x[30]);
    EXPECT_EQ(b->MeasureActive(), 1);
    EXPECT_EQ(b->ActivationEnergy(), 70.0);
    const plotvane::Band band = b->measureTool().band(1, 1);
    EXPECT_EQ(band.low, 21.0);
    EXPECT_EQ(band.high, 25.0);
    ASSERT_EQ(b->measureTool().rows().size(), 1u);
    EXPECT_EQ(b->measureTool().rows()[0].figures.count, 21);
    EXPECT_TRUE(b->measureTool().rows()[0].figures.timeAbove);
}
