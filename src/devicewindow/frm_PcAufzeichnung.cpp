#include "devicewindow/frm_PcAufzeichnung.h"

#include "data/FileDialogs.h"
#include "platform/AccessibleNames.h"
#include "platform/UiServices.h"
#include "recording/PcRecorder.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using texts::T;

namespace devicewindow {

int64_t secondsOf(int64_t value, int unit)
{
    static constexpr int64_t factor[] = {1, 60, 3600, 86400};
    return value * factor[std::clamp(unit, 0, 3)];
}

std::optional<int32_t> intervalOf(int64_t value, int unit)
{
    const int64_t s = secondsOf(value, unit);
    if (s < recording::kMinIntervalSeconds || s > recording::kMaxIntervalSeconds)
        return std::nullopt;
    return static_cast<int32_t>(s);
}

QString recordingFileName(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || !QFileInfo(t).suffix().isEmpty())
        return t;
    return t + QStringLiteral(".bmd");
}

namespace {

void fillUnits(QComboBox* box, bool days)
{
    box->addItem(T(1834));
    box->addItem(T(1835));
    box->addItem(T(1836));
    if (days)
        box->addItem(T(1837));
}

} // namespace

frm_PcAufzeichnung::frm_PcAufzeichnung(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_PcAufzeichnung"));
    setWindowTitle(T(1832) + QStringLiteral(": ") + caption);
    auto* layout = new QVBoxLayout(this);

    auto* frmIntervall = new QGroupBox(T(1833), this);
    auto* il = new QHBoxLayout(frmIntervall);
    txb_Intervall = new QSpinBox(frmIntervall);
    txb_Intervall->setObjectName(QStringLiteral("txb_Intervall"));
    txb_Intervall->setRange(1, 86400);
    txb_Intervall->setValue(recording::kDefaultIntervalSeconds);
    txb_Intervall->setAccessibleName(T(1833));
    cmb_IntervallEinheit = new QComboBox(frmIntervall);
    cmb_IntervallEinheit->setObjectName(QStringLiteral("cmb_IntervallEinheit"));
    fillUnits(cmb_IntervallEinheit, false);
    cmb_IntervallEinheit->setAccessibleName(T(1833));
    il->addWidget(txb_Intervall);
    il->addWidget(cmb_IntervallEinheit);
    il->addStretch();
    layout->addWidget(frmIntervall);

    auto* frmEnde = new QGroupBox(T(1838), this);
    auto* el = new QGridLayout(frmEnde);
    opt_Ende[0] = new QRadioButton(T(1839), frmEnde);
    opt_Ende[1] = new QRadioButton(T(1840), frmEnde);
    opt_Ende[2] = new QRadioButton(T(1841), frmEnde);
    for (int i = 0; i < 3; ++i)
        opt_Ende[i]->setObjectName(QStringLiteral("opt_Ende_%1").arg(i));
    opt_Ende[0]->setChecked(true);
    txb_Datensaetze = new QSpinBox(frmEnde);
    txb_Datensaetze->setObjectName(QStringLiteral("txb_Datensaetze"));
    txb_Datensaetze->setRange(1, 100000000);
    txb_Datensaetze->setValue(1000);
    txb_Datensaetze->setAccessibleName(T(1840));
    txb_Dauer = new QSpinBox(frmEnde);
    txb_Dauer->setObjectName(QStringLiteral("txb_Dauer"));
    txb_Dauer->setRange(1, 100000);
    txb_Dauer->setValue(1);
    txb_Dauer->setAccessibleName(T(1841));
    cmb_DauerEinheit = new QComboBox(frmEnde);
    cmb_DauerEinheit->setObjectName(QStringLiteral("cmb_DauerEinheit"));
    fillUnits(cmb_DauerEinheit, true);
    cmb_DauerEinheit->setCurrentIndex(2);
    cmb_DauerEinheit->setAccessibleName(T(1841));
    el->addWidget(opt_Ende[0], 0, 0, 1, 3);
    el->addWidget(opt_Ende[1], 1, 0);
    el->addWidget(txb_Datensaetze, 1, 1);
    el->addWidget(opt_Ende[2], 2, 0);
    el->addWidget(txb_Dauer, 2, 1);
    el->addWidget(cmb_DauerEinheit, 2, 2);
    layout->addWidget(frmEnde);
    for (QRadioButton* o : opt_Ende)
        connect(o, &QRadioButton::toggled, this, &frm_PcAufzeichnung::followEnd);
    followEnd();

    auto* frmDatei = new QGroupBox(T(1842), this);
    auto* fl = new QGridLayout(frmDatei);
    txb_Datei = new QLineEdit(frmDatei);
    txb_Datei->setObjectName(QStringLiteral("txb_Datei"));
    txb_Datei->setPlaceholderText(T(1843));
    txb_Datei->setAccessibleName(T(1842));
    btn_Durchsuchen = new QPushButton(T(1844), frmDatei);
    btn_Durchsuchen->setObjectName(QStringLiteral("btn_Durchsuchen"));
    connect(btn_Durchsuchen, &QPushButton::clicked, this, &frm_PcAufzeichnung::browse);
    fl->addWidget(txb_Datei, 0, 0);
    fl->addWidget(btn_Durchsuchen, 0, 1);
    fl->setColumnMinimumWidth(0, 320);
    layout->addWidget(frmDatei);

    chk_LiveTrend = new QCheckBox(T(1845), this);
    chk_LiveTrend->setObjectName(QStringLiteral("chk_LiveTrend"));
    chk_LiveTrend->setChecked(true);
    layout->addWidget(chk_LiveTrend);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_Ok = new QPushButton(T(1200), this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(T(1201), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    connect(btn_Ok, &QPushButton::clicked, this, &frm_PcAufzeichnung::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &frm_PcAufzeichnung::reject);

    accessible::nameFromCaptions(this);
}

void frm_PcAufzeichnung::followEnd()
{
    txb_Datensaetze->setEnabled(opt_Ende[1]->isChecked());
    txb_Dauer->setEnabled(opt_Ende[2]->isChecked());
    cmb_DauerEinheit->setEnabled(opt_Ende[2]->isChecked());
}

void frm_PcAufzeichnung::browse()
{
    ui::FileDialogRequest req;
    req.title = T(1832);
    req.directory = txb_Datei->text();
    req.filter = kxdata::qtFileFilter(T(1403));
    req.defaultSuffix = QStringLiteral("bmd");
    if (const auto chosen = ui::services().saveFileName(this, req))
        txb_Datei->setText(*chosen);
}

void frm_PcAufzeichnung::accept()
{
    const auto interval = intervalOf(txb_Intervall->value(), cmb_IntervallEinheit->currentIndex());
    if (!interval) {
        ui::message(this, T(1846), ui::Icon::Warning, windowTitle());
        txb_Intervall->setFocus();
        return;
    }
    PcRecordingChoice c;
    c.intervalSeconds = *interval;
    if (opt_Ende[1]->isChecked())
        c.maxRecords = txb_Datensaetze->value();
    if (opt_Ende[2]->isChecked())
        c.maxDurationSeconds = secondsOf(txb_Dauer->value(), cmb_DauerEinheit->currentIndex());
    c.file = recordingFileName(txb_Datei->text());
    c.liveTrend = chk_LiveTrend->isChecked();
    choice = c;
    QDialog::accept();
}

} // namespace devicewindow
