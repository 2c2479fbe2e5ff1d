#include "PrintCommand.h"

#include "ToolCommon.h"

#include "data/BmdFile.h"
#include "data/DataTexts.h"
#include "devicewindow/LiveValues.h"
#include "diagram/Diagram.h"
#include "platform/HeadlessUi.h"
#include "platform/PathText.h"
#include "print/PrintJob.h"
#include "print/PrintSettings.h"
#include "print/ReportLayout.h"
#include "shell/Texts.h"

#include <QFileInfo>

#include <memory>

using namespace kxdata;

namespace tool {

namespace {

// Messages of the program's code go to standard error; nothing waits for
// a person.
class ConsoleUi : public ui::HeadlessUi {
public:
    ui::Answer message(QWidget*, const QString& text, ui::Icon, const QString&, ui::Buttons) override
    {
        error(text);
        return ui::Answer::Ok;
    }
};

// A diagram of every data channel of the set (not the L-Id channel), as the
// program plots a channel: error-marked values become holes.
void fillDiagram(Diagram& d, const MeasurementDataSet& set, const QString& caption)
{
    const int32_t n = set.P_Daten_Datensaetze();
    QList<double> x(n);
    for (int32_t r = 1; r <= n; ++r)
        x[r - 1] = set.Daten_T(r);
    const bool batched = d.IsBatched();
    d.setIsBatched(true);
    for (int c = 1; c <= set.DatenKanalzahl(); ++c) {
        if (set.isLidChannel(c))
            continue;
        QList<double> y(n);
        for (int32_t r = 1; r <= n; ++r) {
            const double v = set.Daten_Y(c, r);
            y[r - 1] = isErrorMarker(v) ? 1e308 : v;
        }
        d.SeriesAdd(caption, 0, 1, static_cast<short>(c), n, QVariant::fromValue(x), QVariant::fromValue(y),
                    set.DatenEinheit(c), set.DatenMessart(c), false, 0, 0);
    }
    d.ZoomAll();
    d.setIsBatched(batched);
}

bool parseRecords(const QString& v, int32_t& first, int32_t& last)
{
    const QStringList parts = v.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    first = parts[0].toInt(&ok1);
    last = parts[1].toInt(&ok2);
    // LAST = FIRST - 1 asks for an empty table.
    return ok1 && ok2 && first >= 1 && last >= first - 1;
}

} // namespace

int printReport(const QStringList& args)
{
    if (args.size() < 2)
        return usage();
    const QString in = args[0];
    const QString out = args[1];
    print::PrintSettings st; // the dialog's defaults
    print::ReportOptions options;
    QString language = QStringLiteral("ENG");
    bool diagram = false;
    bool allRecords = true;
    int32_t first = 1, last = 0;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString opt = args[i];
        if (opt == "--no-printdate") {
            options.printDate = false;
            continue;
        }
        if (opt == "--no-comment") {
            options.remark = false;
            continue;
        }
        if (opt == "--no-info") {
            options.info = false;
            continue;
        }
        if (opt == "--no-path") {
            options.path = false;
            continue;
        }
        if (i + 1 >= args.size())
            return usage();
        const QString v = args[++i];
        if (opt == "--report" && (v == "table" || v == "diagram")) {
            diagram = v == "diagram";
        } else if (opt == "--records" && parseRecords(v, first, last)) {
            allRecords = false;
        } else if (opt == "--orientation" && (v == "portrait" || v == "landscape")) {
            st.orientation = v == "portrait" ? 1 : 2;
        } else if (opt == "--margins" && v.split(QLatin1Char(',')).size() == 4) {
            const QStringList m = v.split(QLatin1Char(','));
            st.spaceTop = m[0];
            st.spaceBottom = m[1];
            st.spaceLeft = m[2];
            st.spaceRight = m[3];
        } else if (opt == "--language" && texts::isLanguageCode(v)) {
            language = v;
        } else {
            return usage();
        }
    }
    texts::setLanguageOffset(texts::offsetForLanguageCode(language));
    ConsoleUi console;
    ui::install(&console);
    struct Restore {
        ~Restore() { ui::install(nullptr); }
    } restore;

    MeasurementDataSet set;
    BmdReadResult res;
    if (!load(in, set, res))
        return 1;
    set.ZahlenformateBestimmen();

    const QPageLayout::Orientation orientation =
        st.orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
    std::unique_ptr<print::PrintJob> job = print::PrintJob::forPdf(out, orientation);
    const QString margins[4] = {st.spaceTop, st.spaceBottom, st.spaceLeft, st.spaceRight};
    const print::MarginCheck check = print::RaenderPruefen(job->pageSizeMm(), margins);
    if (!check.ok) {
        error(texts::T(check.text));
        return 1;
    }

    const QString path = QFileInfo(in).absoluteFilePath();
    print::ReportResult result;
    if (!diagram) {
        print::ReportWindow w;
        w.MyName = ShortenPath(path, 100);
        w.P_DatenDatei = true;
        w.DatenKommentar = set.DatenKommentar();
        w.P_LoggerID = set.GeraeteID;
        w.P_LoggerTyp = set.P_LoggerTyp;
        w.DatenAnzeigebereich = devicewindow::DatenAnzeigebereich(set);
        if (allRecords) {
            first = 1;
            last = set.P_Daten_Datensaetze();
        }
        last = std::min(last, set.P_Daten_Datensaetze());
        if (first > last)
            error(QStringLiteral("--records %1: the range holds no record (the file has %2); the table is printed "
                                 "without record rows")
                      .arg(args[args.indexOf(QStringLiteral("--records")) + 1])
                      .arg(set.P_Daten_Datensaetze()));
        result = print::printTable(*job, check.frame, options, w, set, first, last);
    } else {
        if (!allRecords)
            error(QStringLiteral("--records applies to the table report; the diagram shows every record"));
        Diagram control;
        control.resize(1200, 800);
        control.SetLanguage(static_cast<short>(texts::languageOffset()));
        control.setTimeZoneDeactivated(true);
        const QString caption = ShortenPath(path, 100);
        fillDiagram(control, set, caption);
        control.setTitel(QFileInfo(in).fileName());
        print::DiagramReportSource source;
        source.window.MyName = control.Titel();
        source.window.deviceWindow = false;
        source.diagram = &control;
        source.sourceWindow = [&](int) -> std::optional<print::DiagramSourceBlock> {
            print::DiagramSourceBlock b;
            b.P_DatenDatei = true;
            b.caption = caption;
            b.lbl_Typ = set.typeLabel();
            b.DatenAnzeigebereich = devicewindow::DatenAnzeigebereich(set);
            b.DatenKommentar = set.DatenKommentar();
            return b;
        };
        options.path = false;
        result = print::printDiagram(*job, check.frame, options, source);
    }
    if (result.error)
        error(QStringLiteral("%1: error %2: %3").arg(out).arg(result.error.number).arg(result.error.description));
    if (!result.ok) {
        error(texts::T(diagram ? 1725 : 1726));
        return 1;
    }
    return 0;
}

} // namespace tool
