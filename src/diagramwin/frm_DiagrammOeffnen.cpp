#include "diagramwin/frm_DiagrammOeffnen.h"

#include "data/DataFileCommands.h"
#include "diagram/Diagram.h"
#include "diagramwin/Kurven.h"
#include "platform/AccessibleNames.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <cmath>

using texts::T;

namespace {
QPointer<frm_DiagrammOeffnen> g_instance;
constexpr int kMargin = 120; // twips around the picker
}

frm_DiagrammOeffnen::frm_DiagrammOeffnen(bool neuOeffnen, int16_t diagrammIndex, QWidget* parent)
    : QDialog(parent), DiagrammNeuOeffnen(neuOeffnen), DiagrammIndex(diagrammIndex)
{
    setObjectName(QStringLiteral("frm_DiagrammOeffnen"));
    // A title and nothing else: no window menu (which a close button would
    // bring along), no minimise or maximise; OK and Cancel end it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(true);
    pic_Name = new QFrame(this);
    pic_Name->setObjectName(QStringLiteral("pic_Name"));
    lbl_Name = new QLabel(pic_Name);
    txb_Name = new QLineEdit(pic_Name);
    txb_Name->setObjectName(QStringLiteral("txb_Name"));
    lbl_Name->setBuddy(txb_Name);
    Kurven1 = new Kurven(this);
    btn_Ok = new QPushButton(this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(btn_Ok, &QPushButton::clicked, this, &frm_DiagrammOeffnen::btn_Ok_Click);
    connect(btn_Cancel, &QPushButton::clicked, this, &frm_DiagrammOeffnen::btn_Cancel_Click);

    // 1. The name a new diagram would get.
    txb_Name->setText(T(1010) + QLatin1Char(' ') + QString::number(nextDiagramNumber()));
    // 2.
    Kurven1->Init(texts::languageOffset(), T(1902), T(1915));
    btn_Ok->setText(T(1200));
    btn_Cancel->setText(T(1201));
    lbl_Name->setText(T(1934));
    setWindowTitle(DiagrammIndex == 0 ? T(1011) : T(1012));
    setAccessibleName(windowTitle());
    for (QWidget* w : {static_cast<QWidget*>(btn_Ok), static_cast<QWidget*>(btn_Cancel)})
        w->setAccessibleName(static_cast<QPushButton*>(w)->text().remove(QLatin1Char('&')));
    txb_Name->setAccessibleName(lbl_Name->text());
    // 3.
    txb_Name->setEnabled(DiagrammNeuOeffnen);
    if (!DiagrammNeuOeffnen)
        if (IDiagramWindow* w = registry().diagram(DiagrammIndex))
            txb_Name->setText(w->widget()->windowTitle());
    // 4.
    btn_Ok->setEnabled(true);
    fillSources();
    // 5.
    layoutDialog();
    accessible::nameFromCaptions(this);
    g_instance = this;
}

frm_DiagrammOeffnen::~frm_DiagrammOeffnen() = default;

int frm_DiagrammOeffnen::px(double twips) const
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(this, twips)));
}

int16_t frm_DiagrammOeffnen::nextDiagramNumber()
{
    const Registry& reg = registry();
    for (int i = 1; i < reg.diagramCount(); ++i)
        if (reg.DiagramSlotFree[static_cast<size_t>(i)] != 0)
            return static_cast<int16_t>(i);
    return static_cast<int16_t>(std::max(1, reg.diagramCount()));
}

void frm_DiagrammOeffnen::fillSources()
{
    const Registry& reg = registry();
    for (int i = 1; i < reg.deviceCount(); ++i) {
        kxdata::IDataWindow* w = kxdata::dataWindowInSlot(i);
        if (!w)
            continue;
        const kxdata::MeasurementDataSet& d = w->dataSet();
        // Every data channel but the L-Id channel, however many there are.
        const int channels = d.measurementChannelCount();
        if (d.P_Daten_Datensaetze() < 1 || channels < 1)
            continue;
        QStringList names;
        for (int c = 1; c <= channels; ++c)
            names << d.DatenMessart(c) + QStringLiteral(" [") + d.DatenEinheit(c) + QLatin1Char(']');
        Kurven1->AddItem(w->dataWidget()->windowTitle(), channels, names);
        sourceSlots_.push_back(i);
        btn_Ok->setEnabled(true);
    }
}

void frm_DiagrammOeffnen::layoutDialog()
{
    const int margin = px(kMargin);
    const int gap = px(100);
    const int pickerWidth = Kurven1->width();
    const int nameHeight = txb_Name->sizeHint().height();
    const int labelWidth = lbl_Name->sizeHint().width();
    const int nameWidth = std::max(pickerWidth, labelWidth + gap + px(1500));
    pic_Name->setGeometry(margin, margin, nameWidth, nameHeight);
    lbl_Name->setGeometry(0, 0, labelWidth, nameHeight);
    txb_Name->setGeometry(labelWidth + gap, 0, nameWidth - labelWidth - gap, nameHeight);
    const int pickerTop = margin + nameHeight + gap;
    Kurven1->move(margin, pickerTop);
    const int width = std::max(pickerWidth, nameWidth) + 2 * margin;
    const QSize ok = btn_Ok->sizeHint().expandedTo(btn_Cancel->sizeHint()).expandedTo(QSize(px(1200), 0));
    const int okTop = pickerTop + Kurven1->height() + gap;
    btn_Ok->setGeometry(width - margin - ok.width(), okTop, ok.width(), ok.height());
    btn_Cancel->setGeometry(width - margin - ok.width(), okTop + ok.height() + gap, ok.width(), ok.height());
    setFixedSize(width, okTop + 2 * ok.height() + gap + margin);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frm_DiagrammOeffnen* frm_DiagrammOeffnen::instance()
{
    return g_instance.data();
}

void frm_DiagrammOeffnen::unloadInstance()
{
    if (g_instance)
        g_instance->reject();
}

void frm_DiagrammOeffnen::ShowNewDiagram(QWidget* parent)
{
    if (appState().ReadoutRunning)
        return;
    frm_DiagrammOeffnen dlg(true, 0, parent);
    ui::services().execDialog(&dlg);
}

void frm_DiagrammOeffnen::ShowAddSeries(int16_t diagrammIndex, QWidget* parent)
{
    if (appState().ReadoutRunning || !registry().diagram(diagrammIndex))
        return;
    frm_DiagrammOeffnen dlg(false, diagrammIndex, parent);
    ui::services().execDialog(&dlg);
}

void frm_DiagrammOeffnen::btn_Ok_Click()
{
    ui::services().setBusyPointer(true);
    hide();
    int checked = 0;
    for (int s = 1; s <= Kurven1->Loggercount(); ++s)
        for (int c = 1; c <= Kurven1->Kurvencount(s); ++c)
            checked += Kurven1->Item(s, c) ? 1 : 0;

    frm_WaitProgress* progress = nullptr;
    if (checked > 0) {
        progress = frm_WaitProgress::instance();
        progress->setWindowTitle(T(1035));
        progress->showCancelButton(false);
        progress->setValue(10);
        progress->show();
        progress->raise();
        ui::services().paintPending();
    }

    Diagram* batchedByUs = nullptr;
    int handed = 0;
    Registry& reg = registry();
    for (int s = 1; s <= Kurven1->Loggercount(); ++s) {
        for (int c = 1; c <= Kurven1->Kurvencount(s); ++c) {
            if (!Kurven1->Item(s, c))
                continue;
            // The window the source was listed for, by its slot: captions
            // need not be unique.
            IDeviceWindow* source = reg.device(sourceSlots_[static_cast<size_t>(s - 1)]);
            if (!source)
                continue;
            if (DiagrammIndex == 0) {
                MDI* m = mainWindow();
                DiagrammIndex = m ? static_cast<int16_t>(m->OpenDiagramWindow(txb_Name->text())) : 0;
            }
            IDiagramWindow* target = reg.diagram(DiagrammIndex);
            if (!target)
                break;
            if (progress) {
                progress->setWindowTitle(target->widget()->windowTitle() + QStringLiteral(": ") + T(1738));
                ui::services().paintPending();
            }
            target->widget()->setFocus();
            Diagram* d = target->diagramControl();
            if (d && !d->IsBatched() && !batchedByUs) {
                d->setIsBatched(true);
                batchedByUs = d;
            }
            source->ZeigeDiagramm(DiagrammIndex, static_cast<int16_t>(c));
            ++handed;
            if (progress) {
                progress->setValue(10 + handed * 88 / checked);
                ui::services().paintPending();
            }
        }
    }
    if (batchedByUs && reg.diagram(DiagrammIndex))
        batchedByUs->setIsBatched(false);
    if (progress)
        frm_WaitProgress::closeInstance();
    ui::services().setBusyPointer(false);
    accept();
}

void frm_DiagrammOeffnen::btn_Cancel_Click()
{
    reject();
}
