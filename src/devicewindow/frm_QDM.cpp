#include "devicewindow/frm_QDM.h"

#include "data/CommentPanel.h"
#include "data/DataGridView.h"
#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "devicewindow/AlarmTab.h"
#include "devicewindow/CalibrationTab.h"
#include "devicewindow/DataTab.h"
#include "devicewindow/DiagramHandOver.h"
#include "devicewindow/InstrumentTab.h"
#include "devicewindow/PrintSource.h"
#include "devicewindow/RecordingsTab.h"
#include "devicewindow/TabControls.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/RecentFileMenu.h"
#include "shell/Settings.h"
#include "shell/SubWindowFit.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

using texts::T;

frm_QDM::frm_QDM(int index, QWidget* parent)
    : QWidget(parent),
      myIndex_(static_cast<int16_t>(index)),
      files_(*this, [this] { return devicewindow::reportWindowOf(*this); })
{
    setObjectName(QStringLiteral("frm_QDM"));
    buildControls();
    buildMenus();
}

frm_QDM::~frm_QDM()
{
    // The area may activate another window while the widget part of this one
    // is still being torn down; that must not reach this window any more.
    disconnect(activationConnection_);
    qDeleteAll(menus_);
}

int frm_QDM::tw(double twips) const
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(this, twips)));
}

QMdiSubWindow* frm_QDM::subWindow() const
{
    QWidget* p = parentWidget();
    while (p && !qobject_cast<QMdiSubWindow*>(p))
        p = p->parentWidget();
    return qobject_cast<QMdiSubWindow*>(p);
}

// ---- construction ----------------------------------------------------------------

void frm_QDM::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(tw(100), tw(60), tw(100), tw(100));
    outer->setSpacing(tw(60));
    lbl_Typ = devicewindow::makeLabel(this, "lbl_Typ", true);
    lbl_Typ->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(lbl_Typ);
    Register = new QTabWidget(this);
    Register->setObjectName(QStringLiteral("Register"));
    outer->addWidget(Register, 1);

    // Tab 0 (identity, live values, clock, logger panel) and tab 1 (stored
    // recordings) are pages of their own; the others are plain pages that
    // hold their part.
    instrumentTab = new devicewindow::InstrumentTab;
    recordingsTab = new devicewindow::RecordingsTab;
    page_[TabGeraet] = instrumentTab;
    page_[TabAufzeichnungen] = recordingsTab;
    for (int i = 0; i < 6; ++i) {
        if (!page_[i])
            page_[i] = new QWidget;
        page_[i]->setObjectName(QStringLiteral("Register_%1").arg(i));
        Register->addTab(page_[i], QString());
    }

    instrumentTab->setSources(&data_, &logger_);
    instrumentTab->setLoggerStateReader([this] { readLoggerState(); });
    connect(instrumentTab, &devicewindow::InstrumentTab::refreshClicked, this, [this] {
        if (!commandsBlocked())
            LeseMesswerte();
    });
    connect(instrumentTab, &devicewindow::InstrumentTab::setClockClicked, this, &frm_QDM::btn_Gleichsetzen_Click);
    pic_Messungen = instrumentTab->pic_Messungen;
    lbl_Messungen = instrumentTab->lbl_Messungen;
    grd_Messungen = instrumentTab->grd_Messungen;
    btn_Aktualisieren = instrumentTab->btn_Aktualisieren;
    pic_Uhr = instrumentTab->pic_Uhr;
    lbl_Uhr = instrumentTab->lbl_Uhr;
    lbl_QDMZeit = instrumentTab->lbl_QDMZeit;
    btn_Gleichsetzen = instrumentTab->btn_Gleichsetzen;
    pic_Logger = instrumentTab->pic_Logger;
    lbl_Logger = instrumentTab->lbl_Logger;
    lbl_LoggerZustand[0] = instrumentTab->lbl_LoggerZustand[0];
    lbl_LoggerZustand[1] = instrumentTab->lbl_LoggerZustand[1];
    lbl_cAufzeichnungen = instrumentTab->lbl_cAufzeichnungen;
    lbl_Aufzeichnungen = instrumentTab->lbl_Aufzeichnungen;
    lbl_cDatensaetze = instrumentTab->lbl_cDatensaetze;
    lbl_Datensaetze = instrumentTab->lbl_Datensaetze;
    lbl_cStart = instrumentTab->lbl_cStart;
    lbl_Start = instrumentTab->lbl_Start;
    lbl_cStopp = instrumentTab->lbl_cStopp;
    lbl_Stopp = instrumentTab->lbl_Stopp;

    grd_Aufzeichnungen = recordingsTab->grd_Aufzeichnungen;
    connect(recordingsTab, &devicewindow::RecordingsTab::recordingDoubleClicked, this,
            [this](int row) { loggerRecordingDoubleClicked(row); });

    // Tab 2: data grid; tab 3: comment.
    dataTab = new devicewindow::DataTab(page_[TabDaten], page_[TabKommentar], &data_);
    dataGrid = dataTab->dataGrid;
    commentPanel = dataTab->commentPanel;
    connect(dataTab, &devicewindow::DataTab::edited, this, &frm_QDM::markUnsaved);

    // Tab 4: alarm settings; the blocks are built per channel when the tab is
    // clicked.
    {
        auto* l = new QVBoxLayout(page_[TabAlarm]);
        l->setContentsMargins(0, 0, 0, 0);
        alarmTab = new devicewindow::AlarmTab(page_[TabAlarm]);
        alarmTab->setInstrumentSource([this] {
            devicewindow::AlarmInstrument a;
            a.base = basisadresse_;
            a.programNumber = progNummer_;
            a.version10 = progVersion_;
            for (int i = 1; i <= data_.GeraeteKanalzahl(); ++i)
                a.channels.push_back(data_.instrumentChannel(i));
            return a;
        });
        l->addWidget(alarmTab);
        connect(alarmTab, &devicewindow::AlarmTab::wantsWidth, this, &frm_QDM::widenForTab);
    }

    // Tab 5: calibration history.
    {
        auto* l = new QVBoxLayout(page_[TabKalibrierung]);
        l->setContentsMargins(0, 0, 0, 0);
        calibrationTab = new devicewindow::CalibrationTab(page_[TabKalibrierung]);
        calibrationTab->setInstrumentSource([this] {
            return devicewindow::CalibrationTab::Instrument{basisadresse_, data_.GeraeteID, lbl_Typ->text()};
        });
        l->addWidget(calibrationTab);
        connect(calibrationTab, &devicewindow::CalibrationTab::wantsWidth, this, &frm_QDM::widenForTab);
        frm_KalData = calibrationTab->frm_KalData;
        grd_KalData = calibrationTab->grd_KalData;
        btn_KalData_laden = calibrationTab->btn_KalData_laden;
        btn_KalData_saveFile = calibrationTab->btn_KalData_saveFile;
        btn_KalData_loeschen = calibrationTab->btn_KalData_loeschen;
        lbl_CalInterval = calibrationTab->lbl_CalInterval;
        txb_CalInterval = calibrationTab->txb_CalInterval;
        lbl_CalIntervalDays = calibrationTab->lbl_CalIntervalDays;
        btn_CalInterval_speichern = calibrationTab->btn_CalInterval_speichern;
    }

    connect(Register, &QTabWidget::tabBarClicked, this, &frm_QDM::onTabClicked);
    // However the alarm tab comes to the front (a click, Ctrl+Tab, the arrow
    // keys on the tab bar), its blocks are read from the instrument.
    connect(Register, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == TabAlarm)
            alarmTab->AlarmeAnzeigen();
    });
    Register->tabBar()->installEventFilter(this);
    Register->installEventFilter(this);
}

bool frm_QDM::commandsBlocked() const
{
    return appState().ReadoutRunning;
}

void frm_QDM::markUnsaved()
{
    if (myIndex_ > 0 && myIndex_ < registry().deviceCount())
        registry().DeviceSlot[myIndex_].Unsaved = -1;
    CheckMenues();
}

// ---- texts ------------------------------------------------------------------------

void frm_QDM::SetzeTexte()
{
    menuTexts();

    instrumentTab->SetzeTexte();
    dataTab->SetzeTexte(basisadresse_ == 0 && !data_.Filename.isEmpty());

    tabCaption_[TabGeraet] = T(1933);
    tabCaption_[TabAufzeichnungen] = T(1938);
    tabCaption_[TabDaten] = T(1931);
    tabCaption_[TabKommentar] = T(1932);
    tabCaption_[TabAlarm] = T(1935);
    tabCaption_[TabKalibrierung] = T(1971);
    for (int i = 0; i < 6; ++i)
        Register->setTabText(i, tabCaption_[i]);

    alarmTab->SetzeTexte();

    calibrationTab->SetzeTexte();
    applyCalibrationLayout();

    recordingsTab->SetzeTexte();
}

void frm_QDM::applyCalibrationLayout()
{
    if (devicewindow::calibrationGroup(data_.GeraeteID) != devicewindow::CalibrationGroup::None)
        tabCaption_[TabKalibrierung] = devicewindow::calibrationLayout(data_.GeraeteID).tabCaption;
    Register->setTabText(TabKalibrierung, tabCaption_[TabKalibrierung]);
    calibrationTab->applyLayout(data_.GeraeteID);
}

void frm_QDM::widenForTab(int pixels)
{
    const int extra = pixels - Register->currentWidget()->width();
    QMdiSubWindow* sub = subWindow();
    if (extra <= 0 || (sub && (sub->isMaximized() || sub->isMinimized())))
        return;
    if (sub) {
        sub->resize(sub->width() + extra, sub->height());
        shell::keepInsideArea(sub); // moved left, or narrower, rather than past the area's edge
    } else
        resize(width() + extra, height());
}

void frm_QDM::setTabVisible(Tab t, bool visible)
{
    tabShown_[t] = visible;
    Register->setTabVisible(t, visible);
}

bool frm_QDM::tabVisible(Tab t) const
{
    return tabShown_[t];
}

void frm_QDM::onTabClicked(int index)
{
    // A click on the alarm tab while it is showing reads it again; any other
    // way to it reads it through the change of the current tab.
    if (index == TabAlarm && Register->currentIndex() == TabAlarm)
        alarmTab->AlarmeAnzeigen();
    else if (index == TabAlarm)
        Register->setCurrentIndex(index);
    if (index == TabAufzeichnungen && logger_.LeseLaeuft == 0) {
        Register->setCurrentIndex(index);
        loggerRecordingsTabClicked();
    }
}

bool frm_QDM::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Register || watched == Register->tabBar()) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F5 && k->modifiers() == Qt::NoModifier &&
            Register->currentIndex() == TabAufzeichnungen && logger_.LeseLaeuft == 0) {
            loggerRecordingsTabClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- load, activation, close --------------------------------------------------------

void frm_QDM::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!loaded_)
        Form_Load();
}

void frm_QDM::Form_Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    if (QMdiSubWindow* sub = subWindow())
        if (QMdiArea* area = sub->mdiArea())
            activationConnection_ = connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                if (w && w == subWindow() && !closing_)
                    Form_Activate();
            });
    auto& st = appState();
    Registry& reg = registry();
    const bool slotValid = myIndex_ > 0 && myIndex_ < reg.deviceCount();
    QString title = windowTitle();
    frm_WaitProgress* progress = nullptr;
    try {
        // 1.
        st.DeviceWindowLoading = true;
        if (slotValid)
            reg.DeviceSlot[myIndex_].Unsaved = 0;
        setTabVisible(TabAufzeichnungen, false);
        setTabVisible(TabKalibrierung, false);
        // 3. (before the texts: they depend on the kind of window)
        data_.setGeraeteKanalzahl(0);
        basisadresse_ = slotValid ? reg.DeviceSlot[myIndex_].Address : 0;
        data_.Filename = basisadresse_ == 0 ? property("Filename").toString() : QString();
        // 2.
        SetzeTexte();

        if (basisadresse_ == 0) {
            // 4. A data file window: the file is read once the window exists.
            data_.DatenVorhanden = true;
            instrumentTab->hideInstrumentPanels();
            setTabVisible(TabAlarm, false); // no instrument to ask
            commentPanel->showLoadButton(true);
            layoutContents();
            resize(Register->sizeHint().width() + tw(100), height());
        } else {
            // 5.
            data_.DatenVorhanden = false;
            ui::services().setBusyPointer(true);
            progress = frm_WaitProgress::instance();
            progress->setWindowTitle(T(1020) + QStringLiteral(": ") + T(1002) + QLatin1Char(' ') +
                                     QString::number(basisadresse_));
            progress->showCancelButton(false);
            progress->setValue(0);
            progress->show();
            const devicewindow::ChannelCount count = devicewindow::readChannelCount(basisadresse_);
            progress->setValue(33);
            if (!count.ok) {
                frm_WaitProgress::closeInstance();
                progress = nullptr;
                ui::services().setBusyPointer(false);
                ui::message(this, devicewindow::channelCountFailureText(count), ui::Icon::Critical,
                            title + QStringLiteral(", QDM_laden"));
                if (count.status == 0) {
                    // The instrument answers, with a channel count the
                    // program can't hold: no timer would ever close this
                    // window, so it goes now, once its load is over.
                    forgetInstrument();
                    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
                }
            } else {
                data_.setGeraeteKanalzahl(count.count);
                progress->setValue(66);
                if (LeseGeraeteInfo()) {
                    LeseMesswerte();
                    progress->setValue(100);
                    loggerStateAtLoad();
                    logger_.AufzeichnungslisteGueltig = 0;
                    logger_.AufzeichnungGelesen = 0;
                    logger_.GeleseneAufzeichnung = 0;
                    logger_.LeseLaeuft = 0;
                    dataTab->clearAtInstrumentLoad();
                    if (slotValid)
                        reg.DeviceSlot[myIndex_].Unsaved = 0;
                    PanelBreitenAnpassen();
                    sizeWindowAfterLoad();
                    CheckMenues();
                }
                frm_WaitProgress::closeInstance();
                progress = nullptr;
                ui::services().setBusyPointer(false);
            }
            commentPanel->showLoadButton(false);
        }
        // 6.
        showRecentFiles(settings::RecentFiles::load().entries());
    } catch (const std::exception& ex) {
        if (progress)
            frm_WaitProgress::closeInstance();
        ui::services().setBusyPointer(false);
        ui::message(this, st.ErrorPrefix + QStringLiteral("0: ") + QString::fromLocal8Bit(ex.what()),
                    ui::Icon::Critical, title + QStringLiteral(", QDM_laden"));
    }
    // 7.
    st.DeviceWindowLoading = false;
    Form_Activate();
}

bool frm_QDM::LeseGeraeteInfo()
{
    devicewindow::InstrumentInfo info;
    const int16_t status = instrumentTab->LeseGeraeteInfo(basisadresse_, info);
    if (status != 0) {
        ui::message(this, buslink::BusStatusText(status), ui::Icon::Information, windowTitle());
        return false;
    }
    progVersion_ = info.P_ProgVersion;
    progNummer_ = info.ProgNummer;
    lbl_Typ->setText(devicewindow::typeLabelText(info.P_LoggerTyp, info.GeraeteID, info.P_ProgVersion));
    setTabVisible(TabKalibrierung,
                  devicewindow::calibrationGroup(info.GeraeteID) != devicewindow::CalibrationGroup::None);
    applyCalibrationLayout();
    KanalListeAufbauen();
    layoutContents();
    return true;
}

void frm_QDM::Form_Activate()
{
    MDI* m = mainWindow();
    if (!m)
        return;
    if (basisadresse_ <= 0)
        m->QDMButtonsAus();
    else
        m->QDM_Aktiv = myIndex_;
    if (QAction* print = m->button(QStringLiteral("print")))
        print->setEnabled(data_.P_Daten_Datensaetze() > 0);
    CheckMenues();
    m->CheckSchnittstelle();
}

void frm_QDM::closeEvent(QCloseEvent* e)
{
    if (!recordingAllowsClose()) {
        e->ignore();
        return;
    }
    Registry& reg = registry();
    const bool slotValid = myIndex_ > 0 && myIndex_ < reg.deviceCount();
    // Removing a series from a diagram also removes its data labels. Each
    // diagram that would lose labels asks before anything changes, so that
    // Cancel keeps the window and every series as they are.
    for (int d = 1; d < reg.diagramCount(); ++d) {
        IDiagramWindow* w = reg.diagram(d);
        if (w && w->showsSeriesOfDevice(myIndex_) && !w->confirmSeriesRemoval()) {
            e->ignore();
            return;
        }
    }
    try {
        // 1. Unsaved data: a save that does not succeed keeps the window.
        if (slotValid && reg.DeviceSlot[myIndex_].Unsaved != 0) {
            switch (files_.offerSave(windowTitle())) {
            case devicewindow::FileCommands::BeforeClose::Failed:
                e->ignore();
                return;
            case devicewindow::FileCommands::BeforeClose::Saved:
                basisadresse_ = 0;
                break;
            case devicewindow::FileCommands::BeforeClose::NotSaved:
                break;
            }
        }
    } catch (const std::exception& ex) {
        ui::message(this, appState().ErrorPrefix + QStringLiteral("0: ") + QString::fromLocal8Bit(ex.what()),
                    ui::Icon::Critical, T(1006));
        e->ignore();
        return;
    }
    closing_ = true;
    MDI* m = mainWindow();
    // 2.
    if (m) {
        m->QDM_Aktiv = 0;
        if (QAction* print = m->button(QStringLiteral("print")))
            print->setEnabled(false);
    }
    // 3. Series of this window leave every diagram (asked for above).
    for (int d = 1; d < reg.diagramCount(); ++d)
        if (IDiagramWindow* w = reg.diagram(d))
            w->removeSeriesOfDevice(myIndex_);
    // 4.
    if (slotValid)
        reg.DeviceSlot[myIndex_].Free = -1;
    if (m) {
        for (const char* k : {"print", "diagram"})
            if (QAction* b = m->button(QString::fromLatin1(k)))
                b->setEnabled(false);
        if (QAction* b = m->button(QStringLiteral("interface")))
            b->setEnabled(true);
        m->QDMButtonsAus();
        m->CheckSchnittstelle();
    } else {
        devicesearch::checkInterface();
    }
    e->accept();
}

// ---- live values and panels -----------------------------------------------------------

bool frm_QDM::LeseMesswerte()
{
    if (!instrumentTab->LeseMesswerte(basisadresse_)) {
        instrumentLost(static_cast<int>(ui::Icon::Information));
        return false;
    }
    return true;
}

void frm_QDM::KanalListeAufbauen()
{
    instrumentTab->KanalListeAufbauen(basisadresse_ != 0);
}

void frm_QDM::PanelBreitenAnpassen()
{
    layoutContents();
}

void frm_QDM::layoutContents()
{
    instrumentTab->layoutContents();
}

void frm_QDM::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
}

void frm_QDM::sizeWindowAfterLoad()
{
    layoutContents();
    int w = 0;
    if (tabVisible(TabAufzeichnungen)) {
        QString all;
        for (int i = TabGeraet; i <= TabAlarm; ++i)
            all += tabCaption_[i];
        w = QFontMetrics(Register->tabBar()->font()).horizontalAdvance(all) + tw(1200);
    } else {
        w = pic_Logger->width() + tw(300);
    }
    if (tabVisible(TabKalibrierung)) {
        const int tabW = std::max(Register->width(), frm_KalData->minimumSizeHint().width() + tw(200));
        w = std::max(w, tabW + 2 * tw(100) + tw(200));
    }
    // The tab captions stay readable without scroll arrows.
    w = std::max(w, Register->tabBar()->sizeHint().width() + tw(400));
    const QSize hint = minimumSizeHint();
    const QSize want(std::max(w, hint.width()), hint.height());
    if (QMdiSubWindow* sub = subWindow()) {
        const QSize frame = sub->size() - size();
        sub->resize(want + frame);
    } else {
        resize(want);
    }
}

void frm_QDM::btn_Gleichsetzen_Click()
{
    if (basisadresse_ == 0 || commandsBlocked())
        return;
    const int16_t status = instrumentTab->setInstrumentClock(basisadresse_);
    if (status < 0)
        ui::message(this, buslink::BusStatusText(status), ui::Icon::Warning, windowTitle());
}

QString frm_QDM::Messbereich_(int16_t channel) const
{
    return devicewindow::Messbereich(data_, channel);
}

QString frm_QDM::DatenAnzeigebereich() const
{
    return devicewindow::DatenAnzeigebereich(data_);
}

// ---- clock refresh ----------------------------------------------------------------------

bool frm_QDM::LeseEchtzeit()
{
    // Also called by a read-out to learn whether the instrument still
    // answers; the timer leaves a window alone while its read-out runs.
    if (instrumentTab->LeseEchtzeit(basisadresse_) == devicewindow::ClockRefresh::Lost) {
        // A recording keeps the window and waits for the instrument.
        if (PcAufzeichnungLaeuft())
            return true;
        instrumentLost(static_cast<int>(ui::Icon::Warning));
        return false;
    }
    return true;
}

int16_t frm_QDM::EchtzeitZaehler() const
{
    return instrumentTab->EchtzeitZaehler();
}

void frm_QDM::instrumentLost(int icon)
{
    // Forget the address first: whatever runs while the message is open (a
    // timer tick, a dialog) must find no instrument here.
    const int16_t lostAddress = basisadresse_;
    forgetInstrument();
    if (lostAddress != 0 && !lostReported_) {
        lostReported_ = true;
        ui::message(this, T(1703), static_cast<ui::Icon>(icon), windowTitle());
    }
    if (MDI* m = mainWindow()) {
        if (m->QDM_Aktiv == myIndex_)
            m->QDMButtonsAus();
        m->CheckSchnittstelle();
    } else {
        devicesearch::checkInterface();
    }
}

void frm_QDM::forgetInstrument()
{
    basisadresse_ = 0;
    Registry& reg = registry();
    if (myIndex_ > 0 && myIndex_ < reg.deviceCount() && reg.DeviceWindows[myIndex_] == this)
        reg.DeviceSlot[myIndex_].Address = 0;
    logger_.IsLogger = 0;
    logger_.LoggerEingeschaltet = 0;
    logger_.IsAktiv = 0;
    logger_.LoggerMehrfach = 0;
    logger_.Aufzeichnungen = 0;
    logger_.Info_Datensaetze = 0;
    // Nothing on the window may look alive any more: no clock, and no list
    // of recordings that a double click would try to read.
    logger_.AufzeichnungslisteGueltig = 0;
    logger_.AufzeichnungGelesen = 0;
    logger_.Aufzeichnungsliste.clear();
    showRecordingsList();
    setTabVisible(TabAufzeichnungen, false);
    instrumentTab->forgetInstrument();
}

// ---- logger and data side ------------------------------------------------------------------

void frm_QDM::setGeraeteKanalzahl(int16_t count)
{
    if (logger::adoptChannelCount(data_, count))
        KanalListeAufbauen();
}

void frm_QDM::setKanalDezimalstellen(int k, int32_t decimals)
{
    if (k >= 1 && k <= data_.GeraeteKanalzahl())
        data_.instrumentChannel(k).KanalDezimalstellen = decimals;
}

void frm_QDM::showLoggerPanel()
{
    const logger::LoggerPanelTexts& p = logger_.panel;
    instrumentTab->showLoggerTexts();
    if (p.TabVisibilityValid) {
        setTabVisible(TabAufzeichnungen, p.AufzeichnungenTabVisible);
        grd_Aufzeichnungen->setVisible(p.AufzeichnungenGridVisible);
    }
    layoutContents();
}

void frm_QDM::showReadoutData()
{
    dataTab->showReadout();
    Register->setCurrentIndex(TabDaten);
    QMdiSubWindow* sub = subWindow();
    if (!sub || (!sub->isMaximized() && !sub->isMinimized())) {
        const int want = dataTab->gridWidth() + tw(300);
        if (want > width()) {
            if (sub)
                sub->resize(sub->width() + want - width(), sub->height());
            else
                resize(want, height());
        }
    }
    CheckMenues();
}

void frm_QDM::clearReadoutData()
{
    dataTab->clearReadout();
}

void frm_QDM::showDataTab()
{
    Register->setCurrentIndex(TabDaten);
    repaint();
}

int16_t frm_QDM::DateiSpeichernUnter()
{
    return static_cast<int16_t>(files_.saveAs());
}

void frm_QDM::showRecordingsList()
{
    recordingsTab->showList(logger_.Aufzeichnungsliste);
}

void frm_QDM::showLoadedData()
{
    // A file's cyclic flag and interval become the window's logger mode, so
    // diagrams and exports of a file window treat it like the read-out was.
    logger_.LoggerZyklisch = data_.DatenZyklisch;
    logger_.LoggerZykluszeit = data_.DatenZykluszeit;
    instrumentTab->hideInstrumentPanels();
    lbl_Typ->setText(data_.typeLabel());
    KanalListeAufbauen();
    dataTab->showLoadedFile();
    Register->setCurrentIndex(TabDaten);
    const int want = dataTab->gridWidth() + tw(300);
    // The height: tab 0 stacked as in an instrument window (the clock and
    // logger panels count although a file window hides them), the tab
    // control's top and 650 twips for tab bar and caption. The data tab so
    // shows as many rows as an instrument window's.
    layoutContents();
    const int frameHeight = instrumentTab->instrumentStackHeight() + Register->y() + tw(650);
    if (QMdiSubWindow* sub = subWindow()) {
        if (sub->isMinimized() || sub->isMaximized())
            return;
        sub->resize(want + (sub->width() - width()), frameHeight);
    } else {
        resize(want, frameHeight);
    }
}

void frm_QDM::mnu_DSpeichern_Click()
{
    files_.save();
}

void frm_QDM::mnu_DDrucken_Click()
{
    if (!commandsBlocked())
        files_.print(windowTitle());
}

void frm_QDM::ZeigeDiagramm(int16_t Index, int16_t Kurve)
{
    IDiagramWindow* w = registry().diagram(Index);
    Diagram* d = w ? w->diagramControl() : nullptr;
    if (!d)
        return;
    devicewindow::zeigeDiagramm(*d, data_, windowTitle(), myIndex_, Kurve, [w] { w->showWindow(); });
}

void frm_QDM::LoggerStore()
{
    if (basisadresse_ > 0)
        loggerStore();
}
