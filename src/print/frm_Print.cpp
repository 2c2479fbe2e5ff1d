#include "print/frm_Print.h"

#include "data/FileDialogs.h"
#include "platform/AccessibleNames.h"
#include "platform/RegionalFormats.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using texts::T;

#include <utility>

namespace print {

namespace {

// The combo box entry of the PDF destination carries this instead of a
// printer name.
const QString kPdfEntry = QStringLiteral("\x01pdf");

QString errorText(const ReportError& e)
{
    return appState().ErrorPrefix + QString::number(e.number) + QStringLiteral(": ") + e.description;
}

QLineEdit* marginBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(60);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

frm_Print::frm_Print(int16_t report, QWidget* parent) : QDialog(parent), Report(report)
{
    setObjectName(QStringLiteral("frm_Print"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    jobFactory_ = [](const QString& printer, const QString& pdfPath, QPageLayout::Orientation o) {
        return printer.isEmpty() ? PrintJob::forPdf(pdfPath, o) : PrintJob::forPrinter(printer, o);
    };
    ui::services().setBusyPointer(true);
    build();

    // Destinations: every installed printer, the default one selected, and
    // a PDF file (the destination when there is no printer).
    for (const QString& name : PrintJob::printerNames())
        cmb_Printer->addItem(name, name);
    cmb_Printer->addItem(T(1957), kPdfEntry);
    const int def = cmb_Printer->findData(PrintJob::defaultPrinterName());
    cmb_Printer->setCurrentIndex(def >= 0 ? def : cmb_Printer->count() - 1);

    const bool table = Report == 1;
    frm_TabellenBereich->setVisible(table);
    chk_Path->setVisible(table);
    load(PrintSettings::load());
    ui::services().setBusyPointer(false);
}

frm_Print::~frm_Print() = default;

void frm_Print::build()
{
    lbl_Printer_txt = new QLabel(T(1945), this);
    lbl_Printer_txt->setObjectName(QStringLiteral("lbl_Printer_txt"));
    QFont bold = lbl_Printer_txt->font();
    bold.setBold(true);
    lbl_Printer_txt->setFont(bold);
    cmb_Printer = new QComboBox(this);
    cmb_Printer->setObjectName(QStringLiteral("cmb_Printer"));
    cmb_Printer->setMinimumContentsLength(28);
    lbl_Printer_txt->setBuddy(cmb_Printer);

    frm_Raender = new QGroupBox(T(1940), this);
    frm_Raender->setObjectName(QStringLiteral("frm_Raender"));
    auto* rg = new QGridLayout(frm_Raender);
    txb_top = marginBox(frm_Raender, "txb_top");
    txb_bottom = marginBox(frm_Raender, "txb_bottom");
    txb_left = marginBox(frm_Raender, "txb_left");
    txb_right = marginBox(frm_Raender, "txb_right");
    const struct {
        QLineEdit* box;
        const char* label;
        int text;
    } margins[] = {{txb_top, "lbl_top", 1941}, {txb_bottom, "lbl_bottom", 1942},
                   {txb_left, "lbl_left", 1943}, {txb_right, "lbl_right", 1944}};
    int row = 0;
    for (const auto& m : margins) {
        auto* l = new QLabel(T(m.text), frm_Raender);
        l->setObjectName(QString::fromLatin1(m.label));
        l->setBuddy(m.box);
        rg->addWidget(l, row, 0);
        rg->addWidget(m.box, row, 1);
        rg->addWidget(new QLabel(QStringLiteral("mm"), frm_Raender), row, 2);
        ++row;
    }
    btn_Standard = new QPushButton(T(1211), frm_Raender);
    btn_Standard->setObjectName(QStringLiteral("btn_Standard"));
    rg->addWidget(btn_Standard, row, 0, 1, 3);
    connect(btn_Standard, &QPushButton::clicked, this, &frm_Print::btn_Standard_Click);

    frm_Optionen = new QGroupBox(T(1946), this);
    frm_Optionen->setObjectName(QStringLiteral("frm_Optionen"));
    auto* og = new QVBoxLayout(frm_Optionen);
    chk_Printdate = new QCheckBox(T(1947), frm_Optionen);
    chk_Printdate->setObjectName(QStringLiteral("chk_Printdate"));
    chk_Remark = new QCheckBox(T(1932), frm_Optionen);
    chk_Remark->setObjectName(QStringLiteral("chk_Remark"));
    chk_Info = new QCheckBox(T(1315), frm_Optionen);
    chk_Info->setObjectName(QStringLiteral("chk_Info"));
    chk_Info->setChecked(true);
    chk_Path = new QCheckBox(T(1955), frm_Optionen);
    chk_Path->setObjectName(QStringLiteral("chk_Path"));
    for (QCheckBox* c : {chk_Printdate, chk_Remark, chk_Info, chk_Path})
        og->addWidget(c);

    frm_Orientation = new QGroupBox(T(1952), this);
    frm_Orientation->setObjectName(QStringLiteral("frm_Orientation"));
    auto* orl = new QVBoxLayout(frm_Orientation);
    opt_Orientation[1] = new QRadioButton(T(1953), frm_Orientation);
    opt_Orientation[1]->setObjectName(QStringLiteral("opt_Orientation_1"));
    opt_Orientation[2] = new QRadioButton(T(1954), frm_Orientation);
    opt_Orientation[2]->setObjectName(QStringLiteral("opt_Orientation_2"));
    orl->addWidget(opt_Orientation[1]);
    orl->addWidget(opt_Orientation[2]);

    frm_TabellenBereich = new QGroupBox(T(1931), this);
    frm_TabellenBereich->setObjectName(QStringLiteral("frm_TabellenBereich"));
    auto* tg = new QGridLayout(frm_TabellenBereich);
    auto rangeBox = [&](const char* name) {
        auto* e = new QLineEdit(frm_TabellenBereich);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(90);
        return e;
    };
    txb_ReadStartDate = rangeBox("txb_ReadStartDate");
    txb_ReadStartTime = rangeBox("txb_ReadStartTime");
    txb_ReadStopDate = rangeBox("txb_ReadStopDate");
    txb_ReadStopTime = rangeBox("txb_ReadStopTime");
    auto* lblStart = new QLabel(T(1904), frm_TabellenBereich);
    lblStart->setObjectName(QStringLiteral("lbl_ReadStartTime_txt"));
    lblStart->setBuddy(txb_ReadStartDate);
    auto* lblStop = new QLabel(T(1905), frm_TabellenBereich);
    lblStop->setObjectName(QStringLiteral("lbl_ReadStopTime_txt"));
    lblStop->setBuddy(txb_ReadStopDate);
    txb_ReadStartTime->setAccessibleName(T(1904) + QLatin1Char(' ') + T(1910));
    txb_ReadStopTime->setAccessibleName(T(1905) + QLatin1Char(' ') + T(1910));
    txb_ReadStartDate->setAccessibleName(T(1904) + QLatin1Char(' ') + T(1909));
    txb_ReadStopDate->setAccessibleName(T(1905) + QLatin1Char(' ') + T(1909));
    tg->addWidget(lblStart, 0, 0);
    tg->addWidget(txb_ReadStartDate, 0, 1);
    tg->addWidget(txb_ReadStartTime, 0, 2);
    tg->addWidget(lblStop, 1, 0);
    tg->addWidget(txb_ReadStopDate, 1, 1);
    tg->addWidget(txb_ReadStopTime, 1, 2);
    btn_All = new QPushButton(T(1212), frm_TabellenBereich);
    btn_All->setObjectName(QStringLiteral("btn_All"));
    tg->addWidget(btn_All, 2, 1, 1, 2);
    connect(btn_All, &QPushButton::clicked, this, &frm_Print::btn_All_Click);

    frm_Bilder = new QGroupBox(T(1609), this);
    frm_Bilder->setObjectName(QStringLiteral("frm_Bilder"));
    auto* bg = new QGridLayout(frm_Bilder);
    auto pictureRow = [&](int r, int text, const char* chk, const char* txb, const char* btn, QCheckBox*& c,
                          QLineEdit*& e, QPushButton*& b) {
        c = new QCheckBox(T(text), frm_Bilder);
        c->setObjectName(QString::fromLatin1(chk));
        e = new QLineEdit(frm_Bilder);
        e->setObjectName(QString::fromLatin1(txb));
        e->setMinimumWidth(220);
        e->setAccessibleName(T(text));
        b = new QPushButton(T(1612), frm_Bilder);
        b->setObjectName(QString::fromLatin1(btn));
        b->setAccessibleName(T(text) + QStringLiteral(": ") + T(1612));
        bg->addWidget(c, r, 0);
        bg->addWidget(e, r, 1);
        bg->addWidget(b, r, 2);
    };
    pictureRow(0, 1610, "chk_Kopfbild", "txb_Kopfbild", "btn_Kopfbild", chk_Kopfbild, txb_Kopfbild, btn_Kopfbild);
    pictureRow(1, 1611, "chk_Fussbild", "txb_Fussbild", "btn_Fussbild", chk_Fussbild, txb_Fussbild, btn_Fussbild);
    connect(btn_Kopfbild, &QPushButton::clicked, this, [this] { choosePicture(true); });
    connect(btn_Fussbild, &QPushButton::clicked, this, [this] { choosePicture(false); });

    btn_Ok = new QPushButton(T(1200), this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(T(1201), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(btn_Ok, &QPushButton::clicked, this, &frm_Print::btn_Ok_Click);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(lbl_Printer_txt);
    top->addWidget(cmb_Printer, 1);
    auto* middle = new QGridLayout;
    middle->addWidget(frm_Raender, 0, 0, 2, 1);
    middle->addWidget(frm_Optionen, 0, 1);
    middle->addWidget(frm_Orientation, 1, 1);
    middle->addWidget(frm_TabellenBereich, 0, 2, 2, 1, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(frm_Bilder);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frm_Print::setCaptionFor(const QString& windowCaption)
{
    setWindowTitle(T(1004) + QStringLiteral(": ") + windowCaption);
    accessible::nameFromCaptions(this);
}

void frm_Print::setTableSource(const ReportWindow& window, const kxdata::MeasurementDataSet* set)
{
    tableWindow_ = window;
    tableSet_ = set;
    if (Report == 1)
        btn_All_Click();
}

void frm_Print::setDiagramSource(const DiagramReportSource& source, std::function<void()> relayout)
{
    diagram_ = source;
    relayout_ = std::move(relayout);
}

void frm_Print::load(const PrintSettings& s)
{
    txb_top->setText(s.spaceTop);
    txb_bottom->setText(s.spaceBottom);
    txb_left->setText(s.spaceLeft);
    txb_right->setText(s.spaceRight);
    chk_Printdate->setChecked(s.printDate);
    chk_Path->setChecked(s.path);
    chk_Remark->setChecked(s.remark);
    opt_Orientation[s.orientation == 1 ? 1 : 2]->setChecked(true);
    chk_Kopfbild->setChecked(s.headerPicture);
    txb_Kopfbild->setText(s.headerPictureFile);
    chk_Fussbild->setChecked(s.footerPicture);
    txb_Fussbild->setText(s.footerPictureFile);
}

PrintSettings frm_Print::chosenSettings() const
{
    PrintSettings s;
    s.spaceTop = txb_top->text();
    s.spaceBottom = txb_bottom->text();
    s.spaceLeft = txb_left->text();
    s.spaceRight = txb_right->text();
    s.printDate = chk_Printdate->isChecked();
    s.path = chk_Path->isChecked();
    s.remark = chk_Remark->isChecked();
    s.orientation = opt_Orientation[1]->isChecked() ? 1 : 2;
    s.headerPicture = chk_Kopfbild->isChecked();
    s.headerPictureFile = txb_Kopfbild->text();
    s.footerPicture = chk_Fussbild->isChecked();
    s.footerPictureFile = txb_Fussbild->text();
    return s;
}

ReportOptions frm_Print::chosenOptions() const
{
    ReportOptions o;
    o.printDate = chk_Printdate->isChecked();
    o.path = Report == 1 && chk_Path->isChecked();
    o.remark = chk_Remark->isChecked();
    o.info = chk_Info->isChecked();
    o.headerPicture = chk_Kopfbild->isChecked();
    o.headerPictureFile = txb_Kopfbild->text();
    o.footerPicture = chk_Fussbild->isChecked();
    o.footerPictureFile = txb_Fussbild->text();
    return o;
}

bool frm_Print::pdfChosen() const
{
    return cmb_Printer->currentData().toString() == kPdfEntry;
}

QPageLayout::Orientation frm_Print::chosenOrientation() const
{
    return opt_Orientation[1]->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape;
}

void frm_Print::btn_All_Click()
{
    if (!tableSet_)
        return;
    const RangeTexts t = allDataTexts(*tableSet_, regional::formats());
    txb_ReadStartDate->setText(t.startDate);
    txb_ReadStartTime->setText(t.startTime);
    txb_ReadStopDate->setText(t.stopDate);
    txb_ReadStopTime->setText(t.stopTime);
}

void frm_Print::btn_Standard_Click()
{
    txb_top->setText(QStringLiteral("5"));
    txb_bottom->setText(QStringLiteral("5"));
    txb_left->setText(QStringLiteral("15"));
    txb_right->setText(QStringLiteral("5"));
}

void frm_Print::choosePicture(bool header)
{
    QLineEdit* box = header ? txb_Kopfbild : txb_Fussbild;
    ui::FileDialogRequest req;
    req.title = T(header ? 1610 : 1611);
    req.directory = box->text();
    req.filter = kxdata::qtFileFilter(T(1406));
    const std::optional<QString> name = ui::services().openFileName(this, req);
    if (!name)
        return;
    box->setText(*name);
    if (!chosenSettings().store())
        ui::message(this, appState().ErrorPrefix + QStringLiteral("75: ") + settings::filePath(), ui::Icon::Warning,
                    T(1006));
}

void frm_Print::refuse(QWidget* focus, const QString& text, int icon)
{
    if (focus)
        focus->setFocus();
    ui::message(this, text, icon == 0 ? ui::Icon::Information : ui::Icon::Warning, windowTitle());
}

bool frm_Print::RaenderPruefen(QSizeF pageMm)
{
    const QString texts[4] = {txb_top->text(), txb_bottom->text(), txb_left->text(), txb_right->text()};
    const MarginCheck c = print::RaenderPruefen(pageMm, texts);
    if (!c.ok) {
        QLineEdit* boxes[4] = {txb_top, txb_bottom, txb_left, txb_right};
        refuse(boxes[static_cast<int>(c.focus)], T(c.text), 0);
        return false;
    }
    frame = c.frame;
    return true;
}

bool frm_Print::TabellenbereichPruefen()
{
    if (!tableSet_)
        return false;
    const RangeTexts t{txb_ReadStartDate->text(), txb_ReadStartTime->text(), txb_ReadStopDate->text(),
                       txb_ReadStopTime->text()};
    const RangeCheck c = print::TabellenbereichPruefen(t, *tableSet_, regional::formats());
    if (!c.ok) {
        QLineEdit* boxes[4] = {txb_ReadStartDate, txb_ReadStartTime, txb_ReadStopDate, txb_ReadStopTime};
        refuse(boxes[static_cast<int>(c.focus)], T(c.text) + c.suffix, c.text == 1713 ? 0 : 1);
        return false;
    }
    TabellenStartIndex = c.TabellenStartIndex;
    TabellenStopIndex = c.TabellenStopIndex;
    return true;
}

bool frm_Print::printReport(PrintJob& job)
{
    const bool table = Report == 1;
    const ReportOptions options = chosenOptions();
    ReportResult res;
    {
        WaitProgressScope progress(T(table ? 1028 : 1029));
        auto step = [&progress](int p) { progress.set(p); };
        if (table)
            res = printTable(job, frame, options, tableWindow_, *tableSet_, TabellenStartIndex, TabellenStopIndex, step);
        else
            res = printDiagram(job, frame, options, diagram_, step);
    }
    if (res.error)
        ui::message(this, errorText(res.error), ui::Icon::Warning, windowTitle());
    if (!res.ok)
        ui::message(this, T(table ? 1726 : 1725), ui::Icon::Warning, windowTitle());
    return res.ok;
}

void frm_Print::btn_Ok_Click()
{
    if (Report == 1 && !tableSet_)
        return;
    const QString printer = pdfChosen() ? QString() : cmb_Printer->currentData().toString();
    std::unique_ptr<PrintJob> job = jobFactory_(printer, QString(), chosenOrientation());
    if (!job)
        return;
    if (!RaenderPruefen(job->pageSizeMm()))
        return;
    if (Report == 1 && !TabellenbereichPruefen())
        return;
    if (pdfChosen()) {
        ui::FileDialogRequest req;
        req.title = windowTitle();
        req.filter = kxdata::qtFileFilter(T(1958));
        req.defaultSuffix = QStringLiteral("pdf");
        const std::optional<QString> path = ui::services().saveFileName(this, req);
        if (!path)
            return; // back in the dialog
        job = jobFactory_(QString(), *path, chosenOrientation());
        if (!job)
            return;
    }
    hide();
    ui::services().paintPending();
    const bool printed = printReport(*job);
    if (Report == 2 && relayout_)
        relayout_();
    chosenSettings().store();
    if (!printed) {
        // Hiding ended the modal run; the caller shows the dialog again.
        showAgain_ = true;
        reject();
        return;
    }
    accept();
}

bool frm_Print::takeShowAgain()
{
    return std::exchange(showAgain_, false);
}

void showTablePrintDialog(QWidget* parent, const QString& windowCaption, const ReportWindow& window,
                          const kxdata::MeasurementDataSet& set)
{
    if (appState().ReadoutRunning)
        return;
    frm_Print dlg(1, parent);
    dlg.setTableSource(window, &set);
    dlg.setCaptionFor(windowCaption);
    do
        ui::services().execDialog(&dlg);
    while (dlg.takeShowAgain());
}

void showDiagramPrintDialog(QWidget* parent, const QString& windowCaption, const DiagramReportSource& source,
                            std::function<void()> relayout)
{
    if (appState().ReadoutRunning)
        return;
    frm_Print dlg(2, parent);
    dlg.setDiagramSource(source, std::move(relayout));
    dlg.setCaptionFor(windowCaption);
    do
        ui::services().execDialog(&dlg);
    while (dlg.takeShowAgain());
}

} // namespace print
