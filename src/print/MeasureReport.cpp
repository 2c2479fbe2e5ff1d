#include "print/MeasureReport.h"

#include "diagram/Diagram.h"
#include "diagram/MeasureReadout.h"
#include "diagram/MeasureTool.h"

#include <algorithm>

namespace print {

namespace {

constexpr double kGap = 2.0; // mm between columns

// Blocks of column indices that fit the width; column 0 (the series) leads
// every block.
std::vector<std::vector<int>> blocks(ReportCanvas& c, double width, const MeasureTable& t, std::vector<double>& w)
{
    const int n = int(t.headings.size());
    w.assign(size_t(n), 0.0);
    std::vector<int> used;
    for (int col = 0; col < n; ++col) {
        bool any = col == 0;
        double cw = c.textWidth(t.headings[col]);
        for (const QStringList& r : t.rows) {
            if (col < r.size() && !r[col].isEmpty()) {
                any = true;
                cw = std::max(cw, c.textWidth(r[col]));
            }
        }
        w[size_t(col)] = cw;
        if (any)
            used.push_back(col);
    }
    // The series column may take at most a third of the width.
    w[0] = std::min(w[0], width / 3);
    std::vector<std::vector<int>> out;
    std::vector<int> cur{0};
    double x = w[0];
    for (int col : used) {
        if (col == 0)
            continue;
        if (x + kGap + w[size_t(col)] > width && cur.size() > 1) {
            out.push_back(cur);
            cur = {0};
            x = w[0];
        }
        cur.push_back(col);
        x += kGap + w[size_t(col)];
    }
    out.push_back(cur);
    return out;
}

QString clipped(ReportCanvas& c, const QString& text, double width)
{
    if (c.textWidth(text) <= width)
        return text;
    QString t = text;
    while (!t.isEmpty() && c.textWidth(t + QStringLiteral("...")) > width)
        t.chop(1);
    return t + QStringLiteral("...");
}

} // namespace

MeasureTable measureTableOf(Diagram& d)
{
    MeasureTable t;
    plotvane::MeasureTool& tool = d.measureTool();
    t.title = tool.title();
    t.headings = plotvane::measureHeadings();
    for (const plotvane::MeasureRow& r : tool.rows())
        t.rows.push_back(plotvane::measureCells(r));
    return t;
}

double measureTableHeight(ReportCanvas& c, double left, double right, const MeasureTable& t)
{
    c.setFont(ReportFont::Tabelle);
    std::vector<double> w;
    const auto b = blocks(c, right - left, t, w);
    const double line = 1.15 * c.textHeight();
    return line * (1.5 + double(b.size()) * (double(t.rows.size()) + 1.5));
}

void printMeasureTable(ReportCanvas& c, double left, double right, double top, const MeasureTable& t)
{
    c.setFont(ReportFont::Tabelle);
    std::vector<double> w;
    const auto b = blocks(c, right - left, t, w);
    const double line = 1.15 * c.textHeight();
    double y = top;
    c.text(left, y, t.title);
    y += 1.5 * line;
    for (const std::vector<int>& cols : b) {
        double x = left;
        for (int col : cols) {
            const double cw = w[size_t(col)];
            const QString head = clipped(c, t.headings[col], cw);
            if (col == 0)
                c.text(x, y, head);
            else
                c.textRight(x + cw, y, head);
            for (size_t r = 0; r < t.rows.size(); ++r) {
                const QString cell = col < t.rows[r].size() ? clipped(c, t.rows[r][col], cw) : QString();
                const double ry = y + (double(r) + 1.2) * line;
                if (col == 0)
                    c.text(x, ry, cell);
                else
                    c.textRight(x + cw, ry, cell);
            }
            x += cw + kGap;
        }
        c.line(left, y + 1.1 * line, right, y + 1.1 * line, 1);
        y += (double(t.rows.size()) + 1.5) * line;
    }
}

} // namespace print
