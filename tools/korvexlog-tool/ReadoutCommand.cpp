// korvexlog-tool readout: empties the loggers on the bus into data files,
// for timers and scripts; the read-out itself is the program's
// (logger/UnattendedReadout).
//
//   korvexlog-tool readout --bus=demo[:FILE.json] | --bus=serial:DEVICE
//       [--addresses A,B,... | --all] --out DIR [--csv] [--new-only]
//       [--stop-running [--restart]] [--clear-after] [--json]
//       [--language DEU|ENG|CZH|SPA|FRA]
//
// One line per file on standard output (tab-separated: instrument,
// recording, records, first and last time, file), or one JSON object per
// line with --json. Failures and notes go to standard error in the
// program's language (the stored language setting unless --language).
// Exit status: 0 every instrument read, 1 at least one failed or was not
// read, 2 wrong usage.

#include "logger/UnattendedReadout.h"
#include "ordalink/Ordalink.h"
#include "platform/HeadlessUi.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <unistd.h>

int readoutCommand(const QStringList& args);

namespace {

const char kReadoutUsage[] =
    "usage: korvexlog-tool readout --bus=demo[:FILE.json] | --bus=serial:DEVICE\n"
    "                              [--addresses A,B,... | --all] --out DIR [--csv] [--new-only]\n"
    "                              [--stop-running [--restart]] [--clear-after] [--json]\n"
    "                              [--language DEU|ENG|CZH|SPA|FRA]\n";

const char kReadoutHelp[] =
    "\n"
    "Reads the logger memory of every instrument on the bus (or of the given base\n"
    "addresses) into DIR: one measurement data file (.bmd) per recording, named\n"
    "A<address>_<type>_<identity>_<first record time>.bmd; a name already taken gets\n"
    "_2, _3, ... Existing files are never replaced. Every file is read back and\n"
    "compared before anything on an instrument changes.\n"
    "\n"
    "  --bus=...        the bus as for korvexlog: demo, demo:FILE.json, serial:DEVICE\n"
    "  --addresses      only these base addresses (no bus search)\n"
    "  --all            every instrument the search lists (the default)\n"
    "  --out DIR        the target folder (created when missing)\n"
    "  --csv            also the CSV export beside each file, with the stored export\n"
    "                   settings of KorvexLog\n"
    "  --new-only       only records after those saved by earlier runs (state file\n"
    "                   korvexlog-readout-state.json in DIR)\n"
    "  --stop-running   stop a running recording before reading (otherwise it keeps\n"
    "                   running and its logger is not read)\n"
    "  --restart        with --stop-running: start it again after a verified read\n"
    "                   (cyclic: same interval; multi-recording: a new recording)\n"
    "  --clear-after    clear a logger once all its recordings are in verified files\n"
    "  --json           one JSON object per file instead of a line\n"
    "  --language CODE  language of the messages (default: KorvexLog's setting)\n"
    "\n"
    "Exit status: 0 every instrument read, 1 at least one failed or was not read\n"
    "(the others are still read), 2 wrong usage.\n";

int readoutUsage(const QString& why = QString())
{
    if (!why.isEmpty())
        std::fprintf(stderr, "korvexlog-tool readout: %s\n", why.toLocal8Bit().constData());
    std::fputs(kReadoutUsage, stderr);
    return 2;
}

void say(const QString& text)
{
    std::fprintf(stderr, "korvexlog-tool: %s\n", text.toLocal8Bit().constData());
}

// Messages of the program's code go to standard error. Questions are
// answered so that nothing on an instrument changes that was not asked
// for on the command line.
class ReadoutConsole : public ui::HeadlessUi {
public:
    ui::Answer message(QWidget*, const QString& text, ui::Icon, const QString& title, ui::Buttons buttons) override
    {
        say(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
        switch (buttons) {
        case ui::Buttons::Ok:
            return ui::Answer::Ok;
        case ui::Buttons::YesNo:
        case ui::Buttons::YesNoCancel:
            return ui::Answer::No;
        default:
            return ui::Answer::Cancel;
        }
    }
};

// The read-out's progress as one line on a terminal; nothing otherwise.
class TerminalProgress : public logger::ReadoutProgress {
public:
    void begin(const QString& caption) override
    {
        caption_ = caption.toLocal8Bit();
        shown_ = -1;
        setValue(0);
        repaint();
    }
    void setValue(int percent) override { value_ = percent; }
    void yield() override { repaint(); }
    void repaint() override
    {
        if (value_ == shown_)
            return;
        shown_ = value_;
        std::fprintf(stderr, "\r%s %3d %%", caption_.constData(), value_);
        std::fflush(stderr);
    }
    bool cancelPressed() override { return false; }
    void end() override
    {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }

private:
    QByteArray caption_;
    int value_ = 0;
    int shown_ = -1;
};

bool parseAddresses(const QString& text, QVector<int16_t>& out)
{
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int a = part.trimmed().toInt(&ok);
        if (!ok || a < 1 || a > 32767)
            return false;
        if (!out.contains(static_cast<int16_t>(a)))
            out.append(static_cast<int16_t>(a));
    }
    return !out.isEmpty();
}

void printFile(const logger::ReadoutFile& f, bool json)
{
    if (json) {
        QJsonObject o{{"address", f.address},
                      {"instrument", f.instrument},
                      {"type", f.type},
                      {"serial", f.serial},
                      {"recording", f.recording},
                      {"records", f.records},
                      {"first", logger::isoDayText(f.first)},
                      {"last", logger::isoDayText(f.last)},
                      {"file", f.file},
                      {"complete", f.complete},
                      {"stopped", f.stopped},
                      {"cleared", f.cleared},
                      {"restarted", f.restarted}};
        if (!f.csvFile.isEmpty())
            o["csv"] = f.csvFile;
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    } else {
        const QString line = QStringList{f.instrument + QStringLiteral(" #") + f.serial, QString::number(f.recording),
                                         QString::number(f.records), logger::isoDayText(f.first),
                                         logger::isoDayText(f.last), f.file}
                                 .join(QLatin1Char('\t'));
        std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    }
    std::fflush(stdout);
}

} // namespace

int readoutCommand(const QStringList& args)
{
    logger::UnattendedOptions options;
    QString busOption;
    QString language;
    bool all = false;
    bool json = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString opt = args[i];
        QString value;
        const qsizetype eq = opt.indexOf(QLatin1Char('='));
        const bool takesValue = opt.startsWith(QLatin1String("--bus")) || opt.startsWith(QLatin1String("--out")) ||
                                opt.startsWith(QLatin1String("--addresses")) ||
                                opt.startsWith(QLatin1String("--language"));
        if (takesValue) {
            if (eq > 0) {
                value = opt.mid(eq + 1);
                opt = opt.left(eq);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return readoutUsage(opt + QStringLiteral(" needs a value"));
            }
        }
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            std::fputs(kReadoutUsage, stdout);
            std::fputs(kReadoutHelp, stdout);
            return 0;
        } else if (opt == QLatin1String("--bus")) {
            busOption = value;
        } else if (opt == QLatin1String("--out")) {
            options.outDir = value;
        } else if (opt == QLatin1String("--addresses")) {
            if (!parseAddresses(value, options.addresses))
                return readoutUsage(QStringLiteral("--addresses takes base addresses 1 to 32767, e.g. 1,3,8"));
        } else if (opt == QLatin1String("--language")) {
            if (!texts::isLanguageCode(value))
                return readoutUsage(QStringLiteral("--language takes DEU, ENG, CZH, SPA or FRA"));
            language = value;
        } else if (opt == QLatin1String("--all")) {
            all = true;
        } else if (opt == QLatin1String("--csv")) {
            options.csv = true;
        } else if (opt == QLatin1String("--new-only")) {
            options.newOnly = true;
        } else if (opt == QLatin1String("--stop-running")) {
            options.stopRunning = true;
        } else if (opt == QLatin1String("--restart")) {
            options.restart = true;
        } else if (opt == QLatin1String("--clear-after")) {
            options.clearAfter = true;
        } else if (opt == QLatin1String("--json")) {
            json = true;
        } else {
            return readoutUsage(QStringLiteral("unknown option %1").arg(opt));
        }
    }
    if (busOption.isEmpty() || !(busOption == QLatin1String("demo") || busOption.startsWith(QLatin1String("demo:")) ||
                                 busOption.startsWith(QLatin1String("serial:"))))
        return readoutUsage(QStringLiteral("--bus=demo, --bus=demo:FILE.json or --bus=serial:DEVICE is needed"));
    if (options.outDir.isEmpty())
        return readoutUsage(QStringLiteral("--out DIR is needed"));
    if (all && !options.addresses.isEmpty())
        return readoutUsage(QStringLiteral("--addresses and --all exclude each other"));
    if (options.restart && !options.stopRunning)
        return readoutUsage(QStringLiteral("--restart works only with --stop-running"));

    texts::setLanguageOffset(texts::offsetForLanguageCode(language.isEmpty() ? settings::languageCode() : language));
    appState().ErrorPrefix = texts::T(1702) + QLatin1Char(' ');
    ReadoutConsole console;
    ui::install(&console);
    struct Restore {
        ~Restore() { ui::install(nullptr); }
    } restore;

    QString error;
    std::unique_ptr<ordalink::Bus> bus = ordalink::createBus(busOption, &error);
    if (!bus)
        return readoutUsage(error);
    // The port: the one the bus lists first (a fixed serial device is port
    // 1 whatever is stored; the demo bus lists its own).
    int16_t ports[ordalink::kPortListSize] = {};
    int16_t count = 0;
    bus->SearchForComPorts(ports, count);
    appState().ComPort = count > 0 ? ports[0] : 1;
    appState().InterfaceOpen = false;
    ordalink::install(std::move(bus));

    options.outDir = QDir(options.outDir).absolutePath();
    TerminalProgress terminal;
    logger::UnattendedReadout readout(options, say, [json](const logger::ReadoutFile& f) { printFile(f, json); },
                                      isatty(STDERR_FILENO) ? &terminal : nullptr);
    return readout.run();
}
