#pragma once
// The device window's alarm tab: one block of controls per channel with
// alarm settings, stacked in a scroll area. The rules are AlarmSettings';
// this widget shows its blocks and hands the user's edits and clicks to it.

#include "devicewindow/AlarmSettings.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace devicewindow {

// The thirteen controls of one block. Their object names are the control
// names with the block number: txb_MaxAlarm_2 is the upper limit of block 2.
class AlarmBlockWidget : public QWidget {
    Q_OBJECT
public:
    AlarmBlockWidget(int index, QWidget* parent);

    int index() const { return index_; }
    void SetzeTexte();
    // Every control hidden, the heading empty.
    void hideAll();
    void show(const AlarmBlock& b);
    void markUnknown(const QString& note);

    QLabel* lbl_AlarmKanal = nullptr;
    QCheckBox* chk_AlarmAn = nullptr;
    QLabel* lbl_AlarmMax = nullptr;
    QLineEdit* txb_MaxAlarm = nullptr;
    QLabel* lbl_Unit1 = nullptr;
    QLabel* lbl_AlarmMin = nullptr;
    QLineEdit* txb_MinAlarm = nullptr;
    QLabel* lbl_Unit2 = nullptr;
    QLabel* lbl_AlarmHupe = nullptr;
    QCheckBox* chk_AlarmHupe = nullptr;
    QLabel* lbl_AlarmDelay = nullptr;
    QLineEdit* txb_AlarmDelay = nullptr;
    QLabel* lbl_minute = nullptr;
    // Shown while the instrument's limits are unknown (a failed write that
    // could not be read back); the boxes then show what was typed.
    QLabel* lbl_AlarmUnbekannt = nullptr;

private:
    int index_;
};

class AlarmTab : public QWidget, public AlarmView {
    Q_OBJECT
public:
    explicit AlarmTab(QWidget* parent = nullptr);

    AlarmSettings& settings() { return settings_; }
    void setInstrumentSource(std::function<AlarmInstrument()> source);
    void SetzeTexte();
    // Rebuilds the tab from the instrument (the tab was chosen). What was
    // typed and not yet written is written first.
    void AlarmeAnzeigen();
    // Width the tab needs to show its blocks without scrolling sideways.
    int wantedWidth() const;

    // Block `index` (from 1), or null.
    AlarmBlockWidget* blockWidget(int index) const;
    int blockWidgetCount() const { return static_cast<int>(blocks_.size()); }
    // The first block's heading, which carries the tab's status texts.
    QLabel* statusLabel() const;
    QScrollArea* scrollArea() const { return scroll_; }

    // AlarmView
    void clearBlocks() override;
    void setStatusText(const QString& text) override;
    void showBlock(int index, const AlarmBlock& b) override;
    void setFieldText(int index, AlarmField f, const QString& text) override;
    void focusField(int index, AlarmField f) override;
    void markLimitsUnknown(int index, const QString& note) override;

signals:
    // The blocks grew: the window may widen to `pixels` for the tab.
    void wantsWidth(int pixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AlarmBlockWidget* addBlock();
    QLineEdit* field(int index, AlarmField f) const;
    void writePendingEdits();

    AlarmSettings settings_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::vector<AlarmBlockWidget*> blocks_;
    // Counts the rebuilds: a write queued by a focus change before a rebuild
    // must not send what the rebuilt boxes show.
    int generation_ = 0;
};

} // namespace devicewindow
