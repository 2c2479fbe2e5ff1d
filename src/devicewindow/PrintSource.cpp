#include "devicewindow/PrintSource.h"

#include "devicewindow/frm_QDM.h"
#include "shell/AppState.h"

#include <QLabel>

namespace devicewindow {

print::ReportWindow reportWindowOf(frm_QDM& window)
{
    const kxdata::MeasurementDataSet& set = window.dataSet();
    print::ReportWindow w;
    w.MyName = window.MyName();
    w.P_DatenDatei = window.P_DatenDatei();
    w.DatenKommentar = set.DatenKommentar();
    w.P_LoggerID = set.GeraeteID;
    w.P_LoggerTyp = set.P_LoggerTyp;
    w.P_ProgVersion = window.P_ProgVersion();
    w.DatenAnzeigebereich = window.DatenAnzeigebereich();
    return w;
}

print::DiagramSourceBlock diagramBlockOf(frm_QDM& window)
{
    print::DiagramSourceBlock b;
    b.P_DatenDatei = window.P_DatenDatei();
    b.caption = window.windowTitle();
    b.lbl_Typ = window.lbl_Typ ? window.lbl_Typ->text() : QString();
    b.DatenAnzeigebereich = window.DatenAnzeigebereich();
    b.DatenKommentar = window.dataSet().DatenKommentar();
    return b;
}

std::optional<print::DiagramSourceBlock> diagramBlockOfSlot(int index)
{
    auto* w = dynamic_cast<frm_QDM*>(registry().device(index));
    if (!w)
        return std::nullopt;
    return diagramBlockOf(*w);
}

print::DiagramReportSource diagramReportSource(Diagram* control, const QString& name)
{
    print::DiagramReportSource src;
    src.window.MyName = name;
    src.window.deviceWindow = false;
    src.diagram = control;
    src.sourceWindow = &diagramBlockOfSlot;
    return src;
}

} // namespace devicewindow
