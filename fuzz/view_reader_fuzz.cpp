// Feeds arbitrary bytes to the view-file reader: the private-profile parser
// and the view format read on top of it, under one of several regions. What
// it reads must stay inside the format's ceilings, its zoom and number
// texts must parse or be refused without harm, and writing what was read
// must read back to the same view.
#include "diagramwin/ViewFormat.h"
#include "platform/PrivateProfile.h"
#include "platform/RegionalFormats.h"

#include <QByteArray>
#include <QLocale>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace viewfile;

namespace {

std::vector<RegionalFormats>& regions()
{
    static std::vector<RegionalFormats> r;
    return r;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool samePlacement(const Placement& a, const Placement& b)
{
    return a.top == b.top && a.left == b.left && a.width == b.width && a.height == b.height;
}

// The parts of a view that writing keeps (the main window's place only for
// a normal window, a path only for a file window; series without a channel
// field are written with channel 0 and read back as plain series).
void checkSame(const View& a, const View& b)
{
    check(a.main.version == b.main.version && a.main.state == b.main.state);
    if (a.main.state == 0)
        check(samePlacement(a.main.placement, b.main.placement));
    check(a.main.port == b.main.port);
    check(a.devices.size() == b.devices.size() && a.diagrams.size() == b.diagrams.size());
    for (size_t i = 0; i < a.devices.size(); ++i) {
        const DeviceSection& x = a.devices[i];
        const DeviceSection& y = b.devices[i];
        check(x.address == y.address && x.index == y.index && x.tab == y.tab && x.records == y.records);
        check(samePlacement(x.placement, y.placement));
        if (x.address == 0)
            check(x.path == y.path);
    }
    for (size_t i = 0; i < a.diagrams.size(); ++i) {
        const DiagramSection& x = a.diagrams[i];
        const DiagramSection& y = b.diagrams[i];
        check(x.state == y.state && samePlacement(x.placement, y.placement) && x.toolbar == y.toolbar);
        check(x.series.size() == y.series.size());
        for (size_t k = 0; k < x.series.size(); ++k) {
            check(x.series[k].section == y.series[k].section);
            if (x.series[k].kind != 0)
                check(x.series[k].channel == y.series[k].channel && x.series[k].kind == y.series[k].kind
                      && !y.series[k].restorable);
            else if (x.series[k].restorable)
                check(x.series[k].channel == y.series[k].channel && y.series[k].restorable);
        }
        check(x.xmin == y.xmin && x.xmax == y.xmax && x.name == y.name);
        check(x.cursor == y.cursor && x.legend == y.legend && x.symbols == y.symbols);
        check(x.zoom.size() == y.zoom.size());
        for (const auto& [g, z] : x.zoom) {
            const auto it = y.zoom.find(g);
            check(it != y.zoom.end() && it->second.ymin == z.ymin && it->second.ymax == z.ymax);
        }
        check(x.labels.size() == y.labels.size());
        for (size_t l = 0; l < x.labels.size(); ++l)
            check(x.labels[l].text == y.labels[l].text && x.labels[l].group == y.labels[l].group
                  && x.labels[l].series == y.labels[l].series && x.labels[l].point == y.labels[l].point);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const char* name : {"C", "de_DE", "es_ES", "es_US", "fr_CA", "cs_CZ"})
        regions().push_back(RegionalFormats::fromLocale(QLocale(QString::fromLatin1(name))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The region follows the length, so every byte stays part of the file.
    regional::set(regions()[size % regions().size()]);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const profile::PrivateProfile file = profile::PrivateProfile::fromBytes(bytes);
    const View view = read(file, 1);

    check(view.main.deviceCount >= 0 && view.main.deviceCount <= kMaxDeviceSections);
    check(view.main.diagramCount >= 0 && view.main.diagramCount <= kMaxDiagramSections);
    check(static_cast<int>(view.devices.size()) == view.main.deviceCount);
    check(static_cast<int>(view.diagrams.size()) == view.main.diagramCount);
    versionReadable(view.main.version);
    for (const DiagramSection& d : view.diagrams) {
        check(d.series.size() <= static_cast<size_t>(kMaxSeriesKeys));
        check(d.labels.size() <= static_cast<size_t>(kMaxLabels));
        for (const std::optional<QString>& x : {d.xmin, d.xmax})
            if (x)
                if (const std::optional<double> day = parseDate(*x))
                    regional::generalDateText(*day, regional::formats());
        for (const auto& [g, z] : d.zoom) {
            check(g == 1 || g == 2);
            if (z.ymin)
                parseNumber(*z.ymin);
            if (z.ymax)
                parseNumber(*z.ymax);
        }
        flagValue(d.toolbar);
    }

    profile::PrivateProfile out;
    write(view, out);
    const View back = read(profile::PrivateProfile::fromBytes(out.toBytes()), 1);
    checkSame(view, back);
    return 0;
}
