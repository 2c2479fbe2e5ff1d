#pragma once
// How a device window's measurement data reach a Diagram control: the
// arrays handed over (time stamps, values with error markers turned into
// gaps), adding one channel as a series (ZeigeDiagramm) and refreshing the
// series a diagram already shows after a new read-out. A series keeps its
// source as (form kind 0, device slot, data channel).

#include "data/MeasurementDataSet.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class Diagram;

namespace devicewindow {

// The value a Diagram leaves out of a series.
constexpr double kHoleValue = 1e308;

// The time stamps of all records.
QList<double> seriesTimes(const kxdata::MeasurementDataSet& data);
// The values of data channel `channel` (1-based) of all records; an error
// marker becomes the hole value. Empty for a channel outside the set.
QList<double> seriesValues(const kxdata::MeasurementDataSet& data, int channel);

// Adds data channel `kurve` of `data` to `diagram` as a series of source
// (0, `slot`, `kurve`) captioned `caption`, then shows the diagram's window
// (`showWindow`, may be empty) and zooms to all data. A channel outside
// 1..DatenKanalzahl adds nothing but still shows and rescales. The control
// reports refusals itself (third unit, duplicate, full axis).
void zeigeDiagramm(Diagram& diagram, const kxdata::MeasurementDataSet& data, const QString& caption,
                   int16_t slot, int16_t kurve, const std::function<void()>& showWindow);

// Data channels of device slot `slot` that `diagram` shows, ascending, each once.
QList<int> channelsShownFrom(const Diagram& diagram, int16_t slot);

// After a new read-out: every series of `diagram` from device slot `slot`
// gets the set's current data in place; no series is added.
void updateDiagramSeries(Diagram& diagram, const kxdata::MeasurementDataSet& data, int16_t slot);

// The data channels of `data` (the L-Id channel left out) as the channel
// lists of diagrams holding at most two units each: a diagram has two value
// axes, so units are taken in the order they first appear and every third
// one starts the next list. Empty when the set has no channel.
QList<QList<int>> channelsByUnitPairs(const kxdata::MeasurementDataSet& data);

// Records `firstNew` (1-based) to the last were added to the set (a
// recording on the PC): they are handed to every series of `diagram` from
// device slot `slot`, the points already there stay.
void appendDiagramSeries(Diagram& diagram, const kxdata::MeasurementDataSet& data, int16_t slot, int32_t firstNew);

} // namespace devicewindow
