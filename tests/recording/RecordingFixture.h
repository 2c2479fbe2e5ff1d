#pragma once
// Shared setup of the recording tests: a demo bus of a pH meter without
// logger (base 10, 2 channels), a four-channel instrument without logger
// (base 3) and a cyclic logger (base 1, 2 channels), with every request
// and its answer kept; a clock moved by hand; files in a private folder.

#include "data/MeasurementDataSet.h"
#include "devicewindow/InstrumentInfo.h"
#include "logger/LoggerFixture.h"
#include "recording/PcRecorder.h"
#include "recording/RecordingFiles.h"

#include <QTemporaryDir>
#include <memory>

namespace recordingtest {

struct Answer {
    int16_t address;
    int16_t code;
    int16_t status;
    double value;
};

inline QByteArray instruments()
{
    return loggertest::cyclicLogger(600, 60, false, 1) + R"(,
        {"name": "pH", "address": 10, "identity": "0x33700A15",
         "channels": [ {"kind": 4, "unit": 4, "decimals": 2, "range": [-2, 16], "value": 6.85, "noise": 0.01},
                       {"kind": 1, "unit": 1, "decimals": 1, "range": [-5, 105], "value": 23.4, "noise": 0.1} ] },
        {"name": "Multi", "address": 3, "identity": "0x33200207",
         "channels": [ {"kind": 1, "unit": 1, "decimals": 1, "value": 21, "noise": 0.1},
                       {"kind": 2, "unit": 3, "decimals": 1, "value": 40, "noise": 0.5},
                       {"kind": 3, "unit": 1, "decimals": 1, "value": 8},
                       {"kind": 10, "unit": 10, "decimals": 0, "value": 1013} ] })";
}

class RecordingTest : public loggertest::LoggerTest {
protected:
    void SetUp() override
    {
        LoggerTest::SetUp();
        useInstruments(instruments());
        ASSERT_TRUE(dir_.isValid());
        recording::setRecordingsFolder(dir_.filePath(QStringLiteral("data")));
        spy_->patch = [this](int16_t address, int16_t code, int16_t& status, double* values, int32_t&) {
            answers.push_back({address, code, status, values[0]});
        };
    }
    void TearDown() override
    {
        recording::setRecordingsFolder(QString());
        LoggerTest::TearDown();
    }

    // A recording set for the instrument at `base`, read as a window's load
    // reads it.
    void describe(kxdata::MeasurementDataSet& set, int16_t base, int32_t interval = 10)
    {
        QString failure;
        ASSERT_TRUE(devicewindow::describeInstrument(base, set, &failure)) << qPrintable(failure);
        ASSERT_FALSE(recording::prepareRecordingSet(set, interval));
    }

    recording::RecordOptions options(int16_t base, const QString& name, int32_t interval = 10)
    {
        recording::RecordOptions o;
        o.base = base;
        o.intervalSeconds = interval;
        o.target = path(name);
        o.caption = name;
        return o;
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Moves the clock by `ms` and lets every recorder look.
    void advance(qint64 ms, std::initializer_list<recording::PcRecorder*> recorders = {})
    {
        clock.advanceMs(ms);
        for (recording::PcRecorder* r : recorders)
            r->poll();
    }

    recording::ManualClock clock;
    std::vector<Answer> answers;
    QTemporaryDir dir_;
};

} // namespace recordingtest
