#pragma once
// The diagram window: a child of the main window holding one Diagram control
// (Diagram1) over its whole client area. It keeps no data of its own: its
// menus forward to the control, the check marks mirror the control's state,
// and a few read members let printing and view files inspect the diagram.
// Created only by MDI::OpenDiagramWindow (slot, caption "Diagram <slot>",
// the control's Titel).

#include "shell/ChildWindows.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class Diagram;
class QAction;
class QMenu;
class frm_Diagramm;

// Work that lives in later folders and that the window's menus start.
struct DiagramWindowHooks {
    // File -> Print: the print dialog for a diagram report, captioned
    // `caption` (Print: <window caption>).
    std::function<void(frm_Diagramm& window, const QString& caption)> print;
};
DiagramWindowHooks& diagramWindowHooks();

class frm_Diagramm : public QWidget, public IDiagramWindow {
    Q_OBJECT
public:
    explicit frm_Diagramm(int index, QWidget* parent = nullptr);
    ~frm_Diagramm() override;

    Diagram* Diagram1 = nullptr;

    // ---- read members -------------------------------------------------------
    QString MyName() const;
    int16_t NumGroups() const;
    int32_t NumSeries(int16_t group) const;
    int16_t QuellFormArt(int16_t group, int16_t series) const;
    int16_t QuellModul(int16_t group, int16_t series) const;
    int16_t QuellKanal(int16_t group, int16_t series) const;
    double Tmin() const;
    double Tmax() const;
    double Ymin(int16_t Axis) const;
    double Ymax(int16_t Axis) const;
    bool Zoomed(int16_t group) const;
    // The control's ZoomExplizit; Tmin and Tmax come back clamped to the data.
    bool Zoom(int16_t Axis, double& Tmin, double& Tmax, double Ymin, double Ymax);
    QString DatenKommentar() const { return QString(); }
    int32_t P_Datensaetze() const { return 1; }

    // ---- procedures -----------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    // The add-series dialog for this window.
    void KurvenHinzufuegen();

    // ---- IChildWindow / IDiagramWindow ------------------------------------------
    QWidget* widget() override { return this; }
    int MyIndex() const override { return myIndex_; }
    void mnu_DDrucken_Click() override;
    void showRecentFiles(const QStringList& paths) override;
    void CheckMenues() override;
    void setInterfaceMenuEnabled(bool enabled) override;
    QList<QMenu*> menus() override { return menus_; }
    Diagram* diagramControl() override { return Diagram1; }
    void showWindow() override;
    bool showsSeriesOfDevice(int deviceIndex) const override;
    bool confirmSeriesRemoval() override;
    void removeSeriesOfDevice(int deviceIndex) override;
    void updateSeriesOfDevice(int deviceIndex) override;
    void appendSeriesOfDevice(int deviceIndex, int32_t firstNew) override;
    void startFollowing(int deviceIndex) override;

    // Menu items by their names (mnu_...).
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void buildMenus();
    void setTexts();
    void mirrorCheckMarks();
    bool commandsBlocked() const;

    int16_t myIndex_ = 0;
    bool loaded_ = false;
    bool closing_ = false;
    QHash<QString, QAction*> actions_;
    QList<QMenu*> menus_;
    QList<QAction*> recentActions_;
};
