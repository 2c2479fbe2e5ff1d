#include "devicewindow/frm_QDM.h"

#include "devicewindow/DiagramHandOver.h"

#include "data/CommentPanel.h"
#include "data/frm_ConfigExport.h"
#include "data/DataGridView.h"
#include "devicewindow/AlarmTab.h"
#include "devicewindow/CalibrationTab.h"
#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "devicewindow/InstrumentInfo.h"
#include "devicewindow/PrintSource.h"
#include "ordalink/Ordalink.h"
#include "platform/DayNumber.h"
#include "platform/UiServices.h"
#include "print/frm_Print.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/RecentFileMenu.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

using texts::T;

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QFrame* makePanel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    return f;
}

QTableWidget* makeTable(QWidget* parent, const char* name, int columns)
{
    auto* t = new QTableWidget(0, columns, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->setWordWrap(false);
    return t;
}

void setCell(QTableWidget* t, int row, int col, const QString& text)
{
    QTableWidgetItem* it = t->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        t->setItem(row, col, it);
    }
    it->setText(text);
}

} // namespace

frm_QDM::frm_QDM(int index, QWidget* parent) : QWidget(parent), myIndex_(static_cast<int16_t>(index))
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

int frm_QDM::textTwips(const QString& text, const QFont& f) const
{
    return static_cast<int>(std::lround(settings::twipsFromPixels(this, QFontMetrics(f).horizontalAdvance(text))));
}

int frm_QDM::cellPadding() const
{
    return 2 * (grd_Messungen->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grd_Messungen) + 1) + 4;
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
    lbl_Typ = makeLabel(this, "lbl_Typ", true);
    lbl_Typ->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(lbl_Typ);
    Register = new QTabWidget(this);
    Register->setObjectName(QStringLiteral("Register"));
    outer->addWidget(Register, 1);

    for (int i = 0; i < 6; ++i) {
        page_[i] = new QWidget;
        page_[i]->setObjectName(QStringLiteral("Register_%1").arg(i));
        Register->addTab(page_[i], QString());
    }

    // Tab 0: measurements, clock and logger panels, placed by layoutTab0().
    QWidget* p0 = page_[TabGeraet];
    pic_Messungen = makePanel(p0, "pic_Messungen");
    lbl_Messungen = makeLabel(pic_Messungen, "lbl_Messungen", true);
    grd_Messungen = makeTable(pic_Messungen, "grd_Messungen", 3);
    grd_Messungen->horizontalHeader()->hide();
    grd_Messungen->setSelectionMode(QAbstractItemView::NoSelection);
    grd_Messungen->setFocusPolicy(Qt::NoFocus);
    grd_Messungen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grd_Messungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grd_Messungen->verticalHeader()->setDefaultSectionSize(QFontMetrics(grd_Messungen->font()).height() + 6);
    btn_Aktualisieren = new QPushButton(pic_Messungen);
    btn_Aktualisieren->setObjectName(QStringLiteral("btn_Aktualisieren"));
    connect(btn_Aktualisieren, &QPushButton::clicked, this, [this] {
        if (!commandsBlocked())
            LeseMesswerte();
    });

    pic_Uhr = makePanel(p0, "pic_Uhr");
    lbl_Uhr = makeLabel(pic_Uhr, "lbl_Uhr", true);
    lbl_QDMZeit = makeLabel(pic_Uhr, "lbl_QDMZeit");
    {
        QFont f = lbl_QDMZeit->font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        lbl_QDMZeit->setFont(f);
    }
    btn_Gleichsetzen = new QPushButton(pic_Uhr);
    btn_Gleichsetzen->setObjectName(QStringLiteral("btn_Gleichsetzen"));
    connect(btn_Gleichsetzen, &QPushButton::clicked, this, &frm_QDM::btn_Gleichsetzen_Click);

    pic_Logger = makePanel(p0, "pic_Logger");
    lbl_Logger = makeLabel(pic_Logger, "lbl_Logger", true);
    lbl_LoggerZustand[0] = makeLabel(pic_Logger, "lbl_LoggerZustand_1");
    lbl_LoggerZustand[1] = makeLabel(pic_Logger, "lbl_LoggerZustand_2");
    lbl_cAufzeichnungen = makeLabel(pic_Logger, "lbl_cAufzeichnungen");
    lbl_Aufzeichnungen = makeLabel(pic_Logger, "lbl_Aufzeichnungen");
    lbl_cDatensaetze = makeLabel(pic_Logger, "lbl_cDatensaetze");
    lbl_Datensaetze = makeLabel(pic_Logger, "lbl_Datensaetze");
    lbl_cStart = makeLabel(pic_Logger, "lbl_cStart");
    lbl_Start = makeLabel(pic_Logger, "lbl_Start");
    lbl_cStopp = makeLabel(pic_Logger, "lbl_cStopp");
    lbl_Stopp = makeLabel(pic_Logger, "lbl_Stopp");
    lbl_cAufzeichnungen->hide();
    lbl_Aufzeichnungen->hide();
    for (QLabel* l : {lbl_Datensaetze, lbl_Start, lbl_Stopp})
        l->setText(QStringLiteral("---"));

    // Tab 1: stored recordings of a multi-recording logger.
    {
        auto* l = new QVBoxLayout(page_[TabAufzeichnungen]);
        grd_Aufzeichnungen = makeTable(page_[TabAufzeichnungen], "grd_Aufzeichnungen", 5);
        grd_Aufzeichnungen->setSelectionBehavior(QAbstractItemView::SelectRows);
        grd_Aufzeichnungen->setSelectionMode(QAbstractItemView::SingleSelection);
        grd_Aufzeichnungen->horizontalHeader()->setStretchLastSection(true);
        grd_Aufzeichnungen->hide();
        l->addWidget(grd_Aufzeichnungen);
        connect(grd_Aufzeichnungen, &QTableWidget::cellDoubleClicked, this,
                [this](int row, int) { loggerRecordingDoubleClicked(row + 1); });
    }

    // Tab 2: data grid; tab 3: comment.
    {
        auto* l = new QVBoxLayout(page_[TabDaten]);
        l->setContentsMargins(0, 0, 0, 0);
        dataGrid = new kxdata::DataGridView(page_[TabDaten]);
        dataGrid->setObjectName(QStringLiteral("grd_Daten"));
        dataGrid->setDataSet(&data_);
        l->addWidget(dataGrid);
        connect(dataGrid, &kxdata::DataGridView::kindTextEdited, this, [this](int) {
            if (myIndex_ > 0 && myIndex_ < registry().deviceCount())
                registry().DeviceSlot[myIndex_].Unsaved = -1;
            CheckMenues();
        });
        auto* c = new QVBoxLayout(page_[TabKommentar]);
        c->setContentsMargins(0, 0, 0, 0);
        commentPanel = new kxdata::CommentPanel(page_[TabKommentar]);
        commentPanel->setObjectName(QStringLiteral("txb_Kommentar"));
        commentPanel->setDataSet(&data_);
        c->addWidget(commentPanel);
        connect(commentPanel, &kxdata::CommentPanel::commentEdited, this, [this] {
            if (myIndex_ > 0 && myIndex_ < registry().deviceCount())
                registry().DeviceSlot[myIndex_].Unsaved = -1;
            CheckMenues();
        });
    }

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
    Register->tabBar()->installEventFilter(this);
    Register->installEventFilter(this);
}

void frm_QDM::buildMenus()
{
    auto addItem = [this](QMenu* m, const char* name, auto slot) {
        QAction* a = m->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        actions_.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto hook = [this](std::function<void(QWidget*)> ShellHooks::*member) {
        return [this, member] {
            if (commandsBlocked())
                return;
            const auto& f = shellHooks().*member;
            if (f)
                f(mainWindow() ? static_cast<QWidget*>(mainWindow()) : this);
        };
    };

    auto* file = new QMenu;
    file->setObjectName(QStringLiteral("mnu_Datei"));
    addItem(file, "mnu_DOeffnen", hook(&ShellHooks::chooseDataFile));
    addItem(file, "mnu_DSpeichern", [this] {
        if (!commandsBlocked())
            mnu_DSpeichern_Click();
    });
    addItem(file, "mnu_DSpeichernUnter", [this] {
        if (commandsBlocked())
            return;
        kxdata::DateiSpeichernUnter(*this);
        CheckMenues();
    });
    addItem(file, "mnu_DSchliessen", [this] {
        if (!commandsBlocked())
            close();
    });
    file->addSeparator();
    addItem(file, "mnu_DAnsichtOeffnen", hook(&ShellHooks::openView));
    addItem(file, "mnu_DAnsichtSpeichern", hook(&ShellHooks::saveView));
    file->addSeparator();
    addItem(file, "mnu_DDrucken", [this] {
        if (!commandsBlocked())
            mnu_DDrucken_Click();
    });
    file->addSeparator();
    addItem(file, "mnu_DExport", [this] {
        if (!commandsBlocked())
            kxdata::mnu_DExport(*this);
    });
    file->addSeparator();
    recentActions_ = recentmenu::addEntries(file);
    file->addSeparator();
    addItem(file, "mnu_DBeenden", [this] {
        if (appState().ReadoutRunning)
            return;
        if (MDI* m = mainWindow())
            m->close();
    });

    auto* instrument = new QMenu;
    instrument->setObjectName(QStringLiteral("mnu_Messgeraet"));
    addItem(instrument, "mnu_MOeffnen", hook(&ShellHooks::openSearchDialog));
    instrument->addSeparator();
    addItem(instrument, "mnu_MLesen", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerLesen();
    });
    addItem(instrument, "mnu_MStart", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerStarten();
    });
    addItem(instrument, "mnu_MStopp", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerStoppen();
    });
    addItem(instrument, "mnu_MStore", [this] {
        if (!commandsBlocked())
            LoggerStore();
    })->setVisible(false);
    addItem(instrument, "mnu_MLoeschen", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerLoeschen();
    });

    auto* diagram = new QMenu;
    diagram->setObjectName(QStringLiteral("mnu_Diagramm"));
    addItem(diagram, "mnu_GNeu", hook(&ShellHooks::newDiagram));

    auto* config = new QMenu;
    config->setObjectName(QStringLiteral("mnu_Konfiguration"));
    addItem(config, "mnu_KSchnittstelle", hook(&ShellHooks::openInterfaceDialog));
    addItem(config, "mnu_KSprache", [this] {
        if (!commandsBlocked() && shellHooks().openLanguageDialog)
            shellHooks().openLanguageDialog(mainWindow() ? static_cast<QWidget*>(mainWindow()) : this);
    });

    auto* info = new QMenu;
    info->setObjectName(QStringLiteral("mnu_Info"));
    addItem(info, "mnu_IInfo", [] {
        if (MDI* m = mainWindow())
            m->showAbout();
    });

    menus_ = {file, instrument, diagram, config, info};
}

QAction* frm_QDM::menuItem(const QString& name) const
{
    return actions_.value(name);
}

QList<QMenu*> frm_QDM::menus()
{
    return menus_;
}

bool frm_QDM::commandsBlocked() const
{
    return appState().ReadoutRunning;
}

// ---- texts ------------------------------------------------------------------------

void frm_QDM::SetzeTexte()
{
    static const std::pair<const char*, int> items[] = {
        {"mnu_DOeffnen", 1102},    {"mnu_DSpeichern", 1103},        {"mnu_DSpeichernUnter", 1104},
        {"mnu_DSchliessen", 1105}, {"mnu_DAnsichtOeffnen", 1110},   {"mnu_DAnsichtSpeichern", 1111},
        {"mnu_DDrucken", 1107},    {"mnu_DExport", 1109},           {"mnu_DBeenden", 1106},
        {"mnu_MOeffnen", 1102},    {"mnu_MLesen", 1162},            {"mnu_MStart", 1163},
        {"mnu_MStopp", 1164},      {"mnu_MStore", 1165},            {"mnu_MLoeschen", 1166},
        {"mnu_GNeu", 1181},        {"mnu_KSchnittstelle", 1151},    {"mnu_KSprache", 1152},
        {"mnu_IInfo", 1199},
    };
    for (const auto& [name, number] : items)
        if (QAction* a = actions_.value(QString::fromLatin1(name)))
            a->setText(T(number));
    const int menuTexts[] = {1100, 1160, 1180, 1150, 1199};
    for (int i = 0; i < menus_.size(); ++i)
        menus_[i]->setTitle(T(menuTexts[i]));

    lbl_Messungen->setText(T(1900));
    btn_Aktualisieren->setText(T(1218));
    lbl_Uhr->setText(T(1901));
    btn_Gleichsetzen->setText(T(1214));
    lbl_Logger->setText(T(1902));
    lbl_cDatensaetze->setText(T(1907));
    lbl_cStart->setText(T(1904));
    lbl_cStopp->setText(T(1905));
    lbl_cAufzeichnungen->setText(T(1939));

    dataGrid->SetzeTexte();

    tabCaption_[TabGeraet] = T(1933);
    tabCaption_[TabAufzeichnungen] = T(1938);
    tabCaption_[TabDaten] = T(1931);
    tabCaption_[TabKommentar] = T(1932);
    tabCaption_[TabAlarm] = T(1935);
    tabCaption_[TabKalibrierung] = T(1971);
    for (int i = 0; i < 6; ++i)
        Register->setTabText(i, tabCaption_[i]);

    commentPanel->SetzeTexte(basisadresse_ == 0 && !data_.Filename.isEmpty());

    // The value column is widened as values arrive.
    grd_Messungen->setColumnWidth(2, 1);

    alarmTab->SetzeTexte();

    calibrationTab->SetzeTexte();
    applyCalibrationLayout();

    const QStringList recHeads = {T(1908), T(1907), T(1904), T(1905), T(1914)};
    grd_Aufzeichnungen->setHorizontalHeaderLabels(recHeads);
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
    if (sub)
        sub->resize(sub->width() + extra, sub->height());
    else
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
    if (index == TabAlarm) {
        Register->setCurrentIndex(index);
        alarmTab->AlarmeAnzeigen();
    }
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
            pic_Uhr->hide();
            pic_Logger->hide();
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
                    data_.DatenVorhanden = false;
                    data_.reset(0, 0);
                    dataGrid->DatenGitterAufbauen();
                    commentPanel->commentBox()->hide();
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
    const int16_t status = devicewindow::readInstrumentInfo(basisadresse_, data_.GeraeteKanalzahl(), info);
    if (status != 0) {
        ui::message(this, buslink::BusStatusText(status), ui::Icon::Information, windowTitle());
        return false;
    }
    progVersion_ = info.P_ProgVersion;
    progNummer_ = info.ProgNummer;
    data_.setGeraeteKanalzahl(static_cast<int>(info.channels.size()));
    for (int i = 0; i < static_cast<int>(info.channels.size()); ++i)
        data_.instrumentChannel(i + 1) = info.channels[static_cast<size_t>(i)];
    data_.GeraeteID = info.GeraeteID;
    data_.P_LoggerTyp = info.P_LoggerTyp;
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

void frm_QDM::CheckMenues()
{
    const Registry& reg = registry();
    const bool unsaved = myIndex_ > 0 && myIndex_ < reg.deviceCount() && reg.DeviceSlot[myIndex_].Unsaved != 0;
    const bool hasRecords = data_.P_Daten_Datensaetze() > 0;
    actions_["mnu_DSpeichern"]->setEnabled(unsaved && hasRecords);
    actions_["mnu_DDrucken"]->setEnabled(hasRecords);
    actions_["mnu_DExport"]->setEnabled(hasRecords);
    actions_["mnu_DSpeichernUnter"]->setEnabled(hasRecords || basisadresse_ == 0);
    MDI* m = mainWindow();
    if (!m)
        return;
    if (QAction* save = m->button(QStringLiteral("save")))
        save->setEnabled(unsaved && hasRecords);
    // The print button follows File -> Print (a file window gets its records
    // after it was activated).
    if (QAction* print = m->button(QStringLiteral("print")))
        print->setEnabled(hasRecords);
    m->CheckMDIMenues();
    auto follow = [&](const char* item, const char* key) {
        if (QAction* b = m->button(QString::fromLatin1(key)))
            actions_[QString::fromLatin1(item)]->setEnabled(b->isEnabled());
    };
    follow("mnu_GNeu", "diagram");
    follow("mnu_MLesen", "read");
    follow("mnu_MStart", "start");
    follow("mnu_MStopp", "stop");
    follow("mnu_MLoeschen", "clear");
    if (QAction* store = m->button(QStringLiteral("store")))
        actions_["mnu_MStore"]->setVisible(store->isVisible());
}

void frm_QDM::setInterfaceMenuEnabled(bool enabled)
{
    actions_["mnu_KSchnittstelle"]->setEnabled(enabled);
}

void frm_QDM::showRecentFiles(const QStringList& paths)
{
    recentmenu::show(recentActions_, paths);
}

void frm_QDM::closeEvent(QCloseEvent* e)
{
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
            const ui::Answer a =
                ui::message(this, T(1722), ui::Icon::Question, windowTitle(), ui::Buttons::YesNo);
            if (a == ui::Answer::Yes) {
                const int result = data_.Filename.isEmpty() ? kxdata::DateiSpeichernUnter(*this)
                                                            : kxdata::DateiSpeichern(*this, data_.Filename);
                if (result != 0) {
                    e->ignore();
                    return;
                }
                basisadresse_ = 0;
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
    ui::services().setBusyPointer(true);
    grd_Messungen->setColumnWidth(2, tw(100));
    const devicewindow::LiveValues r =
        devicewindow::readLiveValues(basisadresse_, data_, grd_Messungen->rowCount());
    const QFontMetrics fm(grd_Messungen->font());
    for (int i = 0; i < static_cast<int>(r.rows.size()) && i < grd_Messungen->rowCount(); ++i) {
        setCell(grd_Messungen, i, 1, r.rows[static_cast<size_t>(i)].kind);
        setCell(grd_Messungen, i, 2, r.rows[static_cast<size_t>(i)].value);
        for (int c : {1, 2}) {
            // The cell's own padding comes on top of the text.
            const int w = fm.horizontalAdvance(grd_Messungen->item(i, c)->text()) + cellPadding();
            if (w + tw(80) > grd_Messungen->columnWidth(c))
                grd_Messungen->setColumnWidth(c, w + tw(90));
        }
    }
    if (r.lost) {
        ui::services().setBusyPointer(false);
        instrumentLost(static_cast<int>(ui::Icon::Information));
        return false;
    }
    PanelBreitenAnpassen();
    ui::services().setBusyPointer(false);
    return true;
}

void frm_QDM::KanalListeAufbauen()
{
    const int n = GeraeteKanalzahl();
    if (n > 0)
        grd_Messungen->setRowCount(n);
    const QFontMetrics fm(grd_Messungen->font());
    grd_Messungen->setColumnWidth(0, fm.horizontalAdvance(T(1908)) + cellPadding() + tw(80));
    for (int i = 1; i <= n && i <= grd_Messungen->rowCount(); ++i) {
        setCell(grd_Messungen, i - 1, 0, QString::number(i));
        const QString kind = data_.instrumentChannel(i).KanalMessart;
        setCell(grd_Messungen, i - 1, 1, kind);
        const int w = fm.horizontalAdvance(kind) + cellPadding() + tw(120);
        if (w > grd_Messungen->columnWidth(1))
            grd_Messungen->setColumnWidth(1, w);
        if (grd_Messungen->columnWidth(1) < tw(600))
            grd_Messungen->setColumnWidth(1, tw(600));
    }
    for (int r = 0; r < grd_Messungen->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* it = grd_Messungen->item(r, c))
                it->setTextAlignment(Qt::AlignVCenter | (c == 1 ? Qt::AlignLeft : Qt::AlignRight));
    btn_Aktualisieren->setVisible(basisadresse_ != 0);
    layoutContents();
}

void frm_QDM::PanelBreitenAnpassen()
{
    layoutContents();
}

void frm_QDM::layoutContents()
{
    const int x0 = tw(120);
    auto place = [](QWidget* w, int x, int y) {
        w->adjustSize();
        w->move(x, y);
        return y + w->height();
    };

    // Measurements panel.
    int y = place(lbl_Messungen, x0, tw(80)) + tw(80);
    const int frame = 2 * grd_Messungen->frameWidth();
    int gridW = frame;
    for (int c = 0; c < 3; ++c)
        gridW += grd_Messungen->columnWidth(c);
    for (int r = 0; r < grd_Messungen->rowCount(); ++r)
        for (int c = 1; c < 3; ++c)
            if (QTableWidgetItem* it = grd_Messungen->item(r, c))
                it->setTextAlignment(Qt::AlignVCenter | (c == 1 ? Qt::AlignLeft : Qt::AlignRight));
    const int gridH = frame + grd_Messungen->rowCount() * grd_Messungen->verticalHeader()->defaultSectionSize();
    grd_Messungen->setGeometry(x0, y, gridW, std::max(gridH, frame + 2));
    int measBottom = grd_Messungen->geometry().bottom() + tw(100);
    if (!btn_Aktualisieren->isHidden()) {
        btn_Aktualisieren->move(x0, measBottom);
        measBottom += btn_Aktualisieren->sizeHint().height() + tw(100);
    }

    // Clock panel.
    y = place(lbl_Uhr, x0, tw(80)) + tw(80);
    y = place(lbl_QDMZeit, x0, y) + tw(100);
    int clockBottom = y;
    if (!btn_Gleichsetzen->isHidden()) {
        btn_Gleichsetzen->move(x0, y);
        clockBottom = y + btn_Gleichsetzen->sizeHint().height() + tw(100);
    }

    // Logger panel: heading, state and mode lines, then caption/value rows.
    y = place(lbl_Logger, x0, tw(80)) + tw(80);
    y = place(lbl_LoggerZustand[0], x0, y) + tw(40);
    if (!lbl_LoggerZustand[1]->text().isEmpty()) {
        lbl_LoggerZustand[1]->show();
        y = place(lbl_LoggerZustand[1], x0, y) + tw(40);
    } else {
        lbl_LoggerZustand[1]->hide();
    }
    y += tw(60);
    int capW = 0;
    for (QLabel* c : {lbl_cAufzeichnungen, lbl_cDatensaetze, lbl_cStart, lbl_cStopp}) {
        c->adjustSize();
        capW = std::max(capW, c->width());
    }
    const int xv = x0 + capW + tw(200);
    const std::pair<QLabel*, QLabel*> rows[] = {{lbl_cAufzeichnungen, lbl_Aufzeichnungen},
                                                {lbl_cDatensaetze, lbl_Datensaetze},
                                                {lbl_cStart, lbl_Start},
                                                {lbl_cStopp, lbl_Stopp}};
    for (const auto& [cap, val] : rows) {
        if (cap->isHidden())
            continue;
        place(cap, x0, y);
        y = std::max(y + cap->height(), place(val, xv, y)) + tw(40);
    }
    const int loggerBottom = y + tw(60);

    // Panel widths: the widest of the grid and the texts that grow.
    int d = grd_Messungen->geometry().right();
    for (QLabel* l : {lbl_Start, lbl_Stopp, lbl_Datensaetze, lbl_Aufzeichnungen, lbl_QDMZeit, lbl_LoggerZustand[0],
                      lbl_LoggerZustand[1], lbl_Messungen, lbl_Uhr, lbl_Logger})
        if (!l->isHidden())
            d = std::max(d, l->geometry().right());
    for (QPushButton* b : {btn_Aktualisieren, btn_Gleichsetzen})
        d = std::max(d, x0 + b->sizeHint().width());
    const int panelW = d + tw(140);
    for (QPushButton* b : {btn_Aktualisieren, btn_Gleichsetzen})
        b->resize(d - x0, b->sizeHint().height());
    pic_Messungen->resize(panelW, measBottom);
    pic_Uhr->resize(panelW, clockBottom);
    pic_Logger->resize(panelW, loggerBottom);
    layoutTab0();
}

void frm_QDM::layoutTab0()
{
    int y = tw(100);
    int right = 0;
    for (QFrame* p : {pic_Messungen, pic_Uhr, pic_Logger}) {
        if (p->isHidden())
            continue;
        p->move(tw(100), y);
        y = p->geometry().bottom() + tw(100);
        right = std::max(right, p->geometry().right());
    }
    page_[TabGeraet]->setMinimumSize(right + tw(100), y);
}

void frm_QDM::layoutLoggerPanel()
{
    layoutContents();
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
    int16_t unused = 0;
    double now = daynumber::now();
    int32_t lv = 0;
    const int16_t status = ordalink::bus().OLTransmit(basisadresse_, 234, unused, &now, lv);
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
    if (clock_.run(basisadresse_, logger_, *this) == devicewindow::ClockRefresh::Lost) {
        instrumentLost(static_cast<int>(ui::Icon::Warning));
        return false;
    }
    return true;
}

void frm_QDM::setClockPanelVisible(bool visible)
{
    if (pic_Uhr->isHidden() == visible) {
        pic_Uhr->setVisible(visible);
        layoutTab0();
    }
}

void frm_QDM::setClockText(const QString& text)
{
    if (lbl_QDMZeit->text() == text)
        return;
    const int before = lbl_QDMZeit->sizeHint().width();
    lbl_QDMZeit->setText(text);
    if (lbl_QDMZeit->sizeHint().width() != before)
        layoutContents();
}

void frm_QDM::setSetClockButtonVisible(bool visible)
{
    if (btn_Gleichsetzen->isHidden() == visible) {
        btn_Gleichsetzen->setVisible(visible);
        layoutContents();
    }
}

void frm_QDM::setRecordCountText(const QString& text)
{
    logger_.panel.Datensaetze = text;
    if (lbl_Datensaetze->text() == text)
        return;
    lbl_Datensaetze->setText(text);
    layoutContents();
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
    setClockPanelVisible(false);
    btn_Aktualisieren->hide();
    btn_Gleichsetzen->hide();
}

// ---- logger and data side ------------------------------------------------------------------

void frm_QDM::setGeraeteKanalzahl(int16_t count)
{
    const devicewindow::ChannelCount c = devicewindow::acceptChannelCount(0, count);
    if (!c.ok || c.count == data_.GeraeteKanalzahl())
        return;
    std::vector<kxdata::InstrumentChannel> keep;
    for (int i = 1; i <= data_.GeraeteKanalzahl(); ++i)
        keep.push_back(data_.instrumentChannel(i));
    data_.setGeraeteKanalzahl(c.count);
    for (int i = 0; i < static_cast<int>(keep.size()) && i < c.count; ++i)
        data_.instrumentChannel(i + 1) = keep[static_cast<size_t>(i)];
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
    lbl_LoggerZustand[0]->setText(p.Zustand);
    lbl_LoggerZustand[1]->setText(p.Modus);
    lbl_Aufzeichnungen->setText(p.Aufzeichnungen);
    lbl_Datensaetze->setText(p.Datensaetze);
    lbl_Start->setText(p.Start);
    lbl_Stopp->setText(p.Stopp);
    lbl_cAufzeichnungen->setVisible(p.AufzeichnungenLabelsVisible);
    lbl_Aufzeichnungen->setVisible(p.AufzeichnungenLabelsVisible);
    if (p.TabVisibilityValid) {
        setTabVisible(TabAufzeichnungen, p.AufzeichnungenTabVisible);
        grd_Aufzeichnungen->setVisible(p.AufzeichnungenGridVisible);
    }
    layoutContents();
}

void frm_QDM::setStopMenuEnabled(bool enabled)
{
    actions_["mnu_MStopp"]->setEnabled(enabled);
}

void frm_QDM::showReadoutData()
{
    commentPanel->commentBox()->show();
    commentPanel->showComment();
    commentPanel->showLoadButton(true);
    commentPanel->autoLoadAfterReadout();
    dataGrid->DatenGitterAufbauen();
    Register->setCurrentIndex(TabDaten);
    QMdiSubWindow* sub = subWindow();
    if (!sub || (!sub->isMaximized() && !sub->isMinimized())) {
        const int want = dataGrid->gridWidth() + tw(300);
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
    dataGrid->DatenGitterAufbauen();
    for (QLabel* l : {dataGrid->recordCountLabel(), dataGrid->startLabel(), dataGrid->stopLabel()})
        if (l)
            l->clear();
}

void frm_QDM::showDataTab()
{
    Register->setCurrentIndex(TabDaten);
    repaint();
}

int16_t frm_QDM::DateiSpeichernUnter()
{
    return static_cast<int16_t>(kxdata::DateiSpeichernUnter(*this));
}

void frm_QDM::showRecordingsList()
{
    const auto& list = logger_.Aufzeichnungsliste;
    grd_Aufzeichnungen->setHorizontalHeaderLabels({T(1908), T(1907), T(1904), T(1905), T(1914)});
    grd_Aufzeichnungen->setRowCount(static_cast<int>(list.size()));
    int marked = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const logger::AufzeichnungsZeile& z = list[static_cast<size_t>(i)];
        const QString cells[] = {z.Nr, z.Datensaetze, z.Von, z.Bis, z.Intervall};
        for (int c = 0; c < 5; ++c)
            setCell(grd_Aufzeichnungen, i, c, cells[c]);
        if (z.gelesen)
            marked = i;
    }
    grd_Aufzeichnungen->resizeColumnsToContents();
    if (marked >= 0)
        grd_Aufzeichnungen->selectRow(marked);
    else
        grd_Aufzeichnungen->clearSelection();
}

void frm_QDM::showLoadedData()
{
    // A file's cyclic flag and interval become the window's logger mode, so
    // diagrams and exports of a file window treat it like the read-out was.
    logger_.LoggerZyklisch = data_.DatenZyklisch;
    logger_.LoggerZykluszeit = data_.DatenZykluszeit;
    pic_Uhr->hide();
    pic_Logger->hide();
    lbl_Typ->setText(data_.typeLabel());
    KanalListeAufbauen();
    commentPanel->commentBox()->show();
    commentPanel->showComment();
    dataGrid->DatenGitterAufbauen();
    commentPanel->showLoadButton(true);
    Register->setCurrentIndex(TabDaten);
    const int want = dataGrid->gridWidth() + tw(300);
    // The height: tab 0 stacked as in an instrument window (the clock and
    // logger panels count although a file window hides them), the tab
    // control's top and 650 twips for tab bar and caption. The data tab so
    // shows as many rows as an instrument window's.
    layoutContents();
    const int loggerTop = tw(100) + pic_Messungen->height() + tw(100) + pic_Uhr->height() + tw(100);
    const int frameHeight = loggerTop + pic_Logger->height() + Register->y() + tw(650);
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
    kxdata::mnu_DSpeichern(*this);
    CheckMenues();
}

void frm_QDM::mnu_DDrucken_Click()
{
    if (commandsBlocked() || data_.P_Daten_Datensaetze() < 1)
        return;
    print::showTablePrintDialog(this, windowTitle(), devicewindow::reportWindowOf(*this), data_);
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
