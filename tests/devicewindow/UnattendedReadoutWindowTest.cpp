// The files of the unattended read-out hold what a device window reads from
// the same instrument, record for record.
#include "WindowFixture.h"
#include "data/BmdFile.h"
#include "logger/LoggerReadout.h"
#include "logger/ReadoutFiles.h"
#include "logger/UnattendedReadout.h"

#include <QTemporaryDir>

using namespace windowtest;

TEST_F(WindowTest, UnattendedFilesEqualTheWindowsReadout)
{
    useFixture(QStringLiteral("readout.json"));
    QTemporaryDir dir;
    std::vector<logger::ReadoutFile> files;
    logger::UnattendedOptions o;
    o.outDir = dir.path();
    o.addresses = {1, 3, 8};
    logger::UnattendedReadout r(o, [](const QString&) {}, [&](const logger::ReadoutFile& f) { files.push_back(f); });
    ASSERT_EQ(r.run(), 0);
    ASSERT_EQ(files.size(), 5u);

    for (const logger::ReadoutFile& f : files) {
        frm_QDM* w = open(f.address);
        ASSERT_NE(w, nullptr);
        logger::ILoggerWindow& lw = *w;
        // The window's timer runs twice before the user can press "read".
        lw.LeseEchtzeit();
        lw.LeseEchtzeit();
        int16_t nr = static_cast<int16_t>(f.recording - 1);
        logger::LeseLoggerspeicher(lw, nr, nullptr);
        kxdata::MeasurementDataSet file;
        ASSERT_EQ(kxdata::loadBmd(f.file, file).status, kxdata::BmdReadResult::Ok);
        QString why;
        EXPECT_TRUE(logger::sameRecords(lw.dataSet(), file, &why))
            << f.file.toStdString() << ": " << why.toStdString();
        for (int c = 1; c <= file.DatenKanalzahl(); ++c)
            EXPECT_EQ(file.DatenMessart(c), lw.dataSet().DatenMessart(c).left(40).trimmed());
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        w->close();
    }
}
