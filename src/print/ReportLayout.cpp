#include "print/ReportLayout.h"

#include "print/MeasureReport.h"

#include "data/ClipboardText.h"
#include "data/DataTexts.h"
#include "data/RecordTimeText.h"
#include "diagram/Diagram.h"
#include "platform/PathText.h"
#include "platform/Rounding.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

using texts::T;

namespace print {

namespace {

// Line widths in printer dots: header and footer lines, table lines.
constexpr int kHeaderLine = 2;
constexpr int kTableLine = 1;

QString rightTrimmed(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

bool loadPicture(bool ticked, const QString& file, QImage& out, ReportError& error)
{
    out = QImage();
    if (!ticked || file.isEmpty() || !QFileInfo(file).isFile())
        return true;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    out = reader.read();
    if (out.isNull()) {
        error.number = kErrInvalidPicture;
        error.description = file + QStringLiteral(": ") + reader.errorString();
        return false;
    }
    return true;
}

} // namespace

ReportPageLayout::ReportPageLayout(ReportCanvas& canvas, const PageFrame& frame, const ReportOptions& options)
    : canvas_(canvas), frame_(frame), options_(options)
{
}

bool ReportPageLayout::loadPictures(ReportError& error)
{
    return loadPicture(options_.headerPicture, options_.headerPictureFile, headerImage_, error)
        && loadPicture(options_.footerPicture, options_.footerPictureFile, footerImage_, error);
}

QStringList ReportPageLayout::TextUmbrechen(const QString& text) const
{
    QStringList out;
    if (text.isEmpty())
        return out;
    const double width = frame_.DruckBreite();
    QStringList raw = text.split(QLatin1Char('\r'));
    for (qsizetype i = 1; i < raw.size(); ++i)
        if (!raw[i].isEmpty())
            raw[i].remove(0, 1); // the line feed after the CR
    for (const QString& line : raw) {
        if (out.size() >= kMaxWrappedLines)
            break;
        if (canvas_.textWidth(line) <= width) {
            out << line;
            continue;
        }
        QString rest = line;
        while (!rest.isEmpty() && out.size() < kMaxWrappedLines) {
            if (canvas_.textWidth(rest) <= width) {
                out << rest;
                break;
            }
            // The longest prefix that fits (widths grow with the length).
            qsizetype lo = 1, hi = rest.size() - 1;
            qsizetype fit = 1; // at least one character, or the rest never gets shorter
            while (lo <= hi) {
                const qsizetype mid = (lo + hi) / 2;
                if (canvas_.textWidth(rest.left(mid)) <= width) {
                    fit = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            qsizetype cut = fit;
            for (qsizetype j = fit - 1; j >= 0; --j) {
                const QChar c = rest.at(j);
                if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char(',') || c == QLatin1Char(';')
                    || c == QLatin1Char('.')) {
                    cut = j + 1;
                    break;
                }
            }
            out << rest.left(cut);
            rest = rest.mid(cut);
        }
    }
    return out;
}

QString ReportPageLayout::headerName(const ReportWindow& window) const
{
    QString name = window.MyName;
    if (!options_.path)
        return window.P_DatenDatei ? FileNameOfPath(name) : name;
    if (canvas_.textWidth(name) > frame_.DruckBreite())
        name = ShortenPath(name, static_cast<int>(name.size()) - 2);
    return name;
}

ReportPageLayout::Bounds ReportPageLayout::Header(const ReportWindow& window, int Seite, bool draw)
{
    ReportCanvas& c = canvas_;
    const double left = frame_.RandLinks;
    const double right = frame_.RandLinks + frame_.DruckBreite();
    double y = frame_.RandOben;

    c.setFont(ReportFont::Titel);
    if (!headerImage_.isNull()) {
        const QSizeF s = pictureSizeMm(headerImage_);
        if (draw)
            c.image(headerImage_, right - s.width(), y, s.width(), s.height());
        y += s.height();
    }
    if (draw)
        c.text(left, y, headerName(window));
    y += 1.1 * c.textHeight();

    if (Seite == 1 && options_.remark) {
        c.setFont(ReportFont::Kommentar);
        const QStringList lines = TextUmbrechen(rightTrimmed(window.DatenKommentar));
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (draw)
                c.text(left, y + i * c.textHeight(), lines[i]);
        y += lines.size() * c.textHeight();
    }

    if (Seite == 1 && window.deviceWindow) {
        c.setFont(ReportFont::Allgemein);
        y += 0.5 * c.textHeight();
        if (options_.info) {
            const double valueX = left + c.textWidth(T(1919)) + 3;
            if (draw) {
                c.text(left, y, T(1919));
                c.text(valueX, y,
                       QStringLiteral("%1").arg(static_cast<uint32_t>(window.P_LoggerID), 8, 16, QLatin1Char('0')).toUpper());
            }
            y += c.textHeight();
            // A file carries no firmware version; "V 0.0" would be made up.
            QString version;
            if (window.P_ProgVersion > 0) {
                const double whole = std::floor(window.P_ProgVersion / 10.0);
                const double last = window.P_ProgVersion - 10.0 * whole;
                version = QString::number(whole, 'f', 0) + QLatin1Char('.') + QString::number(std::floor(last), 'f', 0);
            }
            const bool typed = !window.P_LoggerTyp.trimmed().isEmpty();
            if (draw) {
                c.text(left, y, T(typed ? 1918 : 1935));
                QString value = typed ? window.P_LoggerTyp : QString();
                if (!version.isEmpty())
                    value += typed ? QStringLiteral(" V ") + version : version;
                c.text(valueX, y, value);
            }
            y += 1.5 * c.textHeight();
        }
        const QString range = rightTrimmed(window.DatenAnzeigebereich);
        if (!range.isEmpty()) {
            const QStringList lines = TextUmbrechen(range);
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (draw)
                    c.text(left, y + i * c.textHeight(), lines[i]);
            y += (lines.size() + 0.1) * c.textHeight();
        }
    }

    y += 0.5 * c.textHeight();
    if (draw)
        c.line(left, y, right, y, kHeaderLine);
    c.setFont(ReportFont::Allgemein);
    Bounds b;
    b.HeaderEndeY = static_cast<float>(y + 0.01);

    // Footer, from the bottom up.
    y = frame_.DruckHoehe() + frame_.RandOben - 1;
    if (options_.printDate) {
        y -= 2 * c.textHeight();
        if (draw)
            c.textRight(right, y, T(1947) + QStringLiteral(": ") + NumericDateText(options_.printDay));
        y -= 0.4 * c.textHeight();
        if (draw)
            c.line(left, y, right, y, kHeaderLine);
    }
    if (!footerImage_.isNull()) {
        const QSizeF s = pictureSizeMm(footerImage_);
        y -= s.height();
        if (draw)
            c.image(footerImage_, right - s.width(), y, s.width(), s.height());
    }
    b.FooterAnfangY = static_cast<float>(y);
    return b;
}

void ReportPageLayout::pageNumber(int Seite)
{
    canvas_.setFont(ReportFont::Allgemein);
    const QString t = T(1948) + QLatin1Char(' ') + QString::number(Seite);
    canvas_.textRight(frame_.RandLinks + frame_.DruckBreite(), frame_.RandOben + frame_.DruckHoehe() - canvas_.textHeight(), t);
}

// ---------------------------------------------------------------- table

namespace {

// The texts of the table's heading rows and records, as the data grid
// shows them.
class TableCells {
public:
    explicit TableCells(const kxdata::MeasurementDataSet& set) : set_(set), times_(regional::formats()) {}

    int columns() const { return set_.DatenKanalzahl() + 2; }

    void heading(QStringList& row1, QStringList& row2) const
    {
        row1 = {T(1909), T(1910)};
        row2 = {QString(), QString()};
        for (int c = 1; c <= set_.DatenKanalzahl(); ++c) {
            if (set_.isLidChannel(c)) {
                row1 << T(1956);
                row2 << QString();
                continue;
            }
            row1 << set_.DatenMessart(c);
            const QString unit = set_.DatenEinheit(c);
            row2 << (unit == QLatin1String(" ") ? QString() : QLatin1Char('[') + unit + QLatin1Char(']'));
        }
    }

    void record(int32_t r, QStringList& row)
    {
        row.clear();
        const double t = set_.Daten_T(r);
        row << times_.shortDate(t) << times_.longTime(t);
        for (int c = 1; c <= set_.DatenKanalzahl(); ++c) {
            const double v = set_.Daten_Y(c, r);
            if (set_.isLidChannel(c)) {
                const int id = std::isfinite(v) && std::fabs(v) < 2147483647.0
                    ? static_cast<int>(rounding::roundHalfEven(v, 0))
                    : 0;
                row << set_.ZusLoggerKanal1Text(id);
            } else if (kxdata::isErrorMarker(v)) {
                row << kxdata::ValueErrorText(v);
            } else {
                row << kxdata::formatValue(v, set_.DezimalFormat(c));
            }
        }
    }

private:
    const kxdata::MeasurementDataSet& set_;
    kxdata::RecordTimeText times_;
};

// Draws the columns `shown` (1-based, in order) of a block at x: texts,
// the lines under the rows from the second on, and the outer verticals.
// `w` holds the cumulative widths of all columns (w[k] - w[k - 1] - 2 is
// the widest text of column k).
void drawBlock(ReportCanvas& canvas, const PageFrame& frame, double top, double h, double x,
               const std::vector<QStringList>& rows, const std::vector<double>& w, const std::vector<int>& shown)
{
    std::vector<double> bw(shown.size() + 1, 0.0);
    for (size_t i = 0; i < shown.size(); ++i)
        bw[i + 1] = bw[i] + (w[static_cast<size_t>(shown[i])] - w[static_cast<size_t>(shown[i] - 1)]);
    const double blockWidth = bw.back();
    canvas.setFont(ReportFont::Tabelle);
    QList<QLineF> grid;
    grid.reserve(static_cast<qsizetype>(rows.size()) * (static_cast<qsizetype>(shown.size()) + 2) + 1);
    grid << QLineF(frame.RandLinks, top, x + blockWidth + 2, top);
    for (size_t l = 0; l < rows.size(); ++l) {
        const double t = top + double(l) * h;
        const QStringList& row = rows[l];
        for (size_t i = 0; i < shown.size(); ++i) {
            const int k = shown[i];
            if (k <= 2)
                canvas.text(x + bw[i] + 2, t + 0.5, row[k - 1]);
            else
                canvas.textRight(x + bw[i + 1], t + 0.5, row[k - 1]);
            if (l >= 1)
                grid << QLineF(x + bw[i], t + h, x + bw[i + 1] + 2, t + h);
        }
        grid << QLineF(x, t, x, t + h) << QLineF(x + blockWidth + 2, t, x + blockWidth + 2, t + h);
    }
    canvas.lines(grid, kTableLine);
}

// The channel columns (3..) split into bands that fit `width` after the
// date and time columns; every band holds at least one channel.
std::vector<std::vector<int>> columnBands(const std::vector<double>& w, double width)
{
    const int cols = static_cast<int>(w.size()) - 1;
    std::vector<std::vector<int>> bands;
    std::vector<int> band{1, 2};
    double used = w[2];
    for (int k = 3; k <= cols; ++k) {
        const double col = w[static_cast<size_t>(k)] - w[static_cast<size_t>(k - 1)];
        if (band.size() > 2 && used + col + 2 > width) {
            bands.push_back(band);
            band = {1, 2};
            used = w[2];
        }
        band.push_back(k);
        used += col;
    }
    bands.push_back(band);
    return bands;
}

} // namespace

ReportResult ReportTabelle(ReportCanvas& canvas, const PageFrame& frame, const ReportOptions& options,
                           const ReportWindow& window, const kxdata::MeasurementDataSet& set,
                           int32_t TabellenStartIndex, int32_t TabellenStopIndex, const ReportProgress& progress)
{
    ReportResult res;
    ReportPageLayout page(canvas, frame, options);
    if (!page.loadPictures(res.error))
        return res;
    const int32_t n = set.P_Daten_Datensaetze();
    const int32_t start = std::max<int32_t>(1, TabellenStartIndex);
    const int32_t stop = std::min<int32_t>(n, TabellenStopIndex);
    // An empty range (ending before its first record) prints the table
    // heading alone and counts as done.
    const int64_t total = int64_t(stop) - start + 1;

    canvas.setFont(ReportFont::Tabelle);
    const double h = canvas.textHeight() + 1;
    TableCells cells(set);
    const int cols = cells.columns();
    std::vector<QStringList> rows;
    rows.resize(2);
    cells.heading(rows[0], rows[1]);

    int Seite = 1;
    int32_t r = start;
    double x = frame.RandLinks;
    bool headerDrawn = false;
    std::vector<double> w(static_cast<size_t>(cols) + 1);
    std::vector<int> all(static_cast<size_t>(cols));
    for (;;) {
        // Blocks sharing a page share its header: it is drawn once.
        const ReportPageLayout::Bounds b = page.Header(window, Seite, !headerDrawn);
        headerDrawn = true;
        canvas.setFont(ReportFont::Tabelle);
        const int rowsPerBlock = static_cast<int>(rounding::roundHalfEven((b.FooterAnfangY - b.HeaderEndeY) / h, 0));
        // Record rows are rows 3 .. n-1; a page that holds none would start
        // new pages for ever.
        if (rowsPerBlock - 1 < 3)
            return res;

        const int32_t blockFirst = r;
        rows.resize(2);
        for (int l = 3; l <= rowsPerBlock - 1 && r <= stop; ++l, ++r) {
            rows.emplace_back();
            cells.record(r, rows.back());
        }
        if (progress)
            progress(total > 0 ? static_cast<int>((int64_t(r) - start) * 100 / total) : 100);

        w[0] = 0;
        for (int k = 1; k <= cols; ++k) {
            double widest = 0;
            for (const QStringList& row : rows)
                widest = std::max(widest, canvas.textWidth(row[k - 1]));
            w[k] = w[k - 1] + 2 + widest;
        }
        const double blockWidth = w[cols];
        if (x + blockWidth + 4 + 2 > frame.DruckBreite() && x > frame.RandLinks) {
            page.pageNumber(Seite);
            if (!canvas.newPage()) {
                res.error = {kErrPrinter, QStringLiteral("The printer refused a new page")};
                return res;
            }
            r = blockFirst;
            ++Seite;
            x = frame.RandLinks;
            headerDrawn = false;
            continue;
        }

        if (blockWidth + 2 <= frame.DruckBreite()) {
            std::iota(all.begin(), all.end(), 1);
            drawBlock(canvas, frame, b.HeaderEndeY, h, x, rows, w, all);
            x += blockWidth + 2;
            if (r > stop) {
                page.pageNumber(Seite);
                break;
            }
            continue;
        }

        // Wider than the paper: the channel columns go into bands, each on a
        // page of its own with date and time repeated, the same records in
        // every band.
        const std::vector<std::vector<int>> bands = columnBands(w, frame.DruckBreite());
        for (size_t band = 0; band < bands.size(); ++band) {
            double top = b.HeaderEndeY;
            if (band > 0) {
                page.pageNumber(Seite);
                if (!canvas.newPage()) {
                    res.error = {kErrPrinter, QStringLiteral("The printer refused a new page")};
                    return res;
                }
                ++Seite;
                top = page.Header(window, Seite, true).HeaderEndeY;
                canvas.setFont(ReportFont::Tabelle);
            }
            drawBlock(canvas, frame, top, h, frame.RandLinks, rows, w, bands[band]);
        }
        page.pageNumber(Seite);
        if (r > stop)
            break;
        if (!canvas.newPage()) {
            res.error = {kErrPrinter, QStringLiteral("The printer refused a new page")};
            return res;
        }
        ++Seite;
        x = frame.RandLinks;
        headerDrawn = false;
    }
    res.ok = true;
    res.pages = Seite;
    return res;
}

// ---------------------------------------------------------------- diagram

std::vector<int> diagramSourceWindows(const Diagram& diagram)
{
    std::vector<int> out;
    for (short g = 1; g <= 2; ++g) {
        const int count = diagram.NumSeries(g).toInt();
        for (short s = 1; s <= count; ++s) {
            const int m = diagram.QuellModul(g, s).toInt();
            if (std::find(out.begin(), out.end(), m) == out.end())
                out.push_back(m);
        }
    }
    return out;
}

ReportResult ReportDiagramm(ReportCanvas& canvas, const PageFrame& frame, const ReportOptions& options,
                            const DiagramReportSource& source, const ReportProgress& progress)
{
    ReportResult res;
    if (progress) {
        progress(0);
        progress(10);
    }
    if (!source.diagram) {
        res.error = {kErrPrinter, QStringLiteral("OCX-Error, Plotvane32")};
        return res;
    }
    ReportPageLayout page(canvas, frame, options);
    if (!page.loadPictures(res.error))
        return res;
    ReportWindow window = source.window;
    window.deviceWindow = false;
    const ReportPageLayout::Bounds b = page.Header(window, 1, true);
    double y = b.HeaderEndeY;
    const double left = frame.RandLinks;
    const double right = frame.RandLinks + frame.DruckBreite();

    for (int index : diagramSourceWindows(*source.diagram)) {
        // At least 100 mm stay for the chart; later windows' blocks are left out.
        if (y > b.FooterAnfangY - 100)
            break;
        const std::optional<DiagramSourceBlock> block = source.sourceWindow ? source.sourceWindow(index) : std::nullopt;
        if (!block)
            continue;
        canvas.setFont(ReportFont::Allgemein);
        const QString comment = rightTrimmed(block->DatenKommentar);
        const bool heading = options.info || (options.remark && !comment.isEmpty());
        if (heading) {
            y += 0.5 * canvas.textHeight();
            if (block->P_DatenDatei) {
                canvas.text(left, y, block->caption);
                y += 1.1 * canvas.textHeight();
            }
            canvas.text(left, y, block->lbl_Typ);
            y += 1.1 * canvas.textHeight();
        }
        auto printWrapped = [&](const QString& text) {
            const QStringList lines = page.TextUmbrechen(text);
            for (qsizetype i = 0; i < lines.size(); ++i)
                canvas.text(left, y + i * canvas.textHeight(), lines[i]);
            y += (lines.size() + 0.1) * canvas.textHeight();
        };
        if (options.info)
            printWrapped(rightTrimmed(block->DatenAnzeigebereich));
        if (options.remark) {
            canvas.setFont(ReportFont::Kommentar);
            printWrapped(comment);
        }
        if (heading)
            canvas.line(left, y, right, y, kHeaderLine);
    }

    Diagram& d = *source.diagram;
    // While measuring, the read-out goes under the chart, if the chart keeps
    // at least 60 mm.
    double chartBottom = b.FooterAnfangY;
    std::optional<MeasureTable> measuring;
    if (d.IsMeasuring()) {
        measuring = measureTableOf(d);
        const double h = measureTableHeight(canvas, left, right, *measuring) + 2;
        if (chartBottom - h - y >= 60)
            chartBottom -= h;
        else
            measuring.reset();
    }
    const QString title = d.Titel();
    d.setTitel(QString());
    QPainter& p = canvas.painter();
    const QTransform world = p.worldTransform();
    p.save();
    p.resetTransform();
    d.PrintToDestination(&p, left, y, frame.DruckBreite(), chartBottom - y);
    p.restore();
    p.setWorldTransform(world);
    if (measuring)
        printMeasureTable(canvas, left, right, chartBottom + 2, *measuring);
    d.setTitel(title);
    if (progress)
        progress(100);
    res.ok = true;
    res.pages = 1;
    return res;
}

} // namespace print
