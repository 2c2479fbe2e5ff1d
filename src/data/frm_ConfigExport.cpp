#include "data/frm_ConfigExport.h"

#include "data/DataFileCommands.h"
#include "data/DataSettings.h"
#include "data/RecordTimeText.h"
#include "platform/DayNumber.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kxdata {

frm_ConfigExport::frm_ConfigExport(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ConfigExport");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);

    auto* frmDP = new QGroupBox(texts::T(1920) + QLatin1Char(' '), this);
    frmDP->setObjectName("frm_DP");
    auto* dpLayout = new QVBoxLayout(frmDP);
    auto* dpGroup = new QButtonGroup(frmDP);
    opt_DP[1] = new QRadioButton(texts::T(1926), frmDP);
    opt_DP[2] = new QRadioButton(texts::T(1927), frmDP);
    for (int i = 1; i <= 2; ++i) {
        opt_DP[i]->setObjectName(QStringLiteral("opt_DP_%1").arg(i));
        dpGroup->addButton(opt_DP[i]);
        dpLayout->addWidget(opt_DP[i]);
    }

    auto* frmTZ = new QGroupBox(texts::T(1921) + QLatin1Char(' '), this);
    frmTZ->setObjectName("frm_TZ");
    auto* tzLayout = new QVBoxLayout(frmTZ);
    auto* tzGroup = new QButtonGroup(frmTZ);
    const int tzTexts[4] = {1926, 1922, 1925, 1923};
    for (int i = 0; i < 4; ++i) {
        opt_TZ[i] = new QRadioButton(texts::T(tzTexts[i]), frmTZ);
        opt_TZ[i]->setObjectName(QStringLiteral("opt_TZ_%1").arg(i));
        tzGroup->addButton(opt_TZ[i]);
        tzLayout->addWidget(opt_TZ[i]);
    }

    auto* frmZE = new QGroupBox(texts::T(1924) + QLatin1Char(' '), this);
    frmZE->setObjectName("frm_ZE");
    auto* zeLayout = new QVBoxLayout(frmZE);
    chk_ZE_CR = new QCheckBox(QStringLiteral("CR"), frmZE);
    chk_ZE_CR->setObjectName("chk_ZE_CR");
    chk_ZE_LF = new QCheckBox(QStringLiteral("LF"), frmZE);
    chk_ZE_LF->setObjectName("chk_ZE_LF");
    zeLayout->addWidget(chk_ZE_CR);
    zeLayout->addWidget(chk_ZE_LF);

    // Examples with the current date and time; example 1 shows the comma of
    // the first divider option whatever is chosen later.
    const double now = daynumber::now();
    RecordTimeText times(regional::formats());
    auto* frmDatum = new QGroupBox(texts::T(1928) + QLatin1Char(' '), this);
    frmDatum->setObjectName("frm_Datum");
    auto* datumLayout = new QGridLayout(frmDatum);
    auto* datumGroup = new QButtonGroup(frmDatum);
    opt_Datum[0] = new QRadioButton(texts::T(1929) + QStringLiteral(", Unix"), frmDatum);
    opt_Datum[1] = new QRadioButton(texts::T(1929), frmDatum);
    opt_Datum[2] = new QRadioButton(texts::T(1930), frmDatum);
    lbl_Datum[0] = new QLabel(QLatin1Char('"') + times.isoText(now) + QLatin1Char('"'), frmDatum);
    lbl_Datum[1] = new QLabel(QLatin1Char('"') + times.shortDate(now) + QStringLiteral("\",\"")
                                  + times.longTime(now) + QLatin1Char('"'),
                              frmDatum);
    lbl_Datum[2] = new QLabel(QString::fromLatin1(ExportNumberText(now, '.')).trimmed(), frmDatum);
    for (int i = 0; i < 3; ++i) {
        opt_Datum[i]->setObjectName(QStringLiteral("opt_Datum_%1").arg(i));
        lbl_Datum[i]->setObjectName(QStringLiteral("lbl_Datum_%1").arg(i));
        datumGroup->addButton(opt_Datum[i]);
        datumLayout->addWidget(opt_Datum[i], i, 0);
        datumLayout->addWidget(lbl_Datum[i], i, 1);
    }

    btn_Ok = new QPushButton(texts::T(1200), this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(texts::T(1201), this);
    btn_Cancel->setObjectName("btn_Cancel");
    connect(btn_Ok, &QPushButton::clicked, this, &frm_ConfigExport::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(frmTZ, 0, 0, 2, 1);
    grid->addWidget(frmDP, 0, 1);
    grid->addWidget(frmZE, 1, 1);
    grid->addWidget(frmDatum, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    load(readExportSettings());
    FormZentrieren(this);
}

void frm_ConfigExport::load(const ExportSettings& s)
{
    OkPressed = false;
    opt_TZ[std::clamp<int>(s.columnDivider, 0, 3)]->setChecked(true);
    (s.decimalPoint == 1 ? opt_DP[1] : opt_DP[2])->setChecked(true);
    chk_ZE_CR->setChecked(s.endOfLine & 1);
    chk_ZE_LF->setChecked(s.endOfLine & 2);
    if (s.dateFormatUnix == -1)
        opt_Datum[0]->setChecked(true);
    else if (s.dateFormat == -1)
        opt_Datum[1]->setChecked(true);
    else
        opt_Datum[2]->setChecked(true);
}

ExportSettings frm_ConfigExport::chosenSettings() const
{
    ExportSettings s;
    for (int i = 0; i < 4; ++i)
        if (opt_TZ[i]->isChecked())
            s.columnDivider = static_cast<int16_t>(i);
    s.decimalPoint = opt_DP[1]->isChecked() ? 1 : 2;
    s.endOfLine = static_cast<int16_t>((chk_ZE_CR->isChecked() ? 1 : 0) + (chk_ZE_LF->isChecked() ? 2 : 0));
    if (opt_Datum[1]->isChecked()) {
        s.dateFormat = -1;
        s.dateFormatUnix = 0;
    } else if (opt_Datum[0]->isChecked()) {
        s.dateFormat = 0;
        s.dateFormatUnix = -1;
    } else {
        s.dateFormat = 0;
        s.dateFormatUnix = 0;
    }
    return s;
}

void frm_ConfigExport::accept()
{
    OkPressed = true;
    writeExportSettings(chosenSettings());
    QDialog::accept();
}

void mnu_DExport(IDataWindow& window)
{
    if (appState().ReadoutRunning)
        return;
    frm_ConfigExport dlg(window.dataWidget());
    dlg.setWindowTitle(texts::T(1005) + QStringLiteral(": ") + window.caption());
    ui::services().execDialog(&dlg);
    if (dlg.OkPressed)
        DateiExportieren(window);
}

} // namespace kxdata
