#pragma once
// The remove-series dialog behind Diagram::Delete: one list per Y axis with
// the entry texts of its series (source caption, a blank, measurement kind);
// several entries of either list can be chosen.

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QListWidget;
class QPushButton;

class frm_DiagrammLoeschen : public QDialog {
    Q_OBJECT
public:
    // units and entries per group (index 0 left, 1 right).
    frm_DiagrammLoeschen(const QString units[2], const QStringList entries[2], QWidget* parent = nullptr);

    // The chosen texts of group 1 or 2, in list order (valid after OK).
    QStringList chosen(int group) const { return group == 2 ? chosen_[1] : chosen_[0]; }
    QListWidget* Liste(int group) const { return lists_[group == 2 ? 1 : 0]; }

private:
    void updateOk();
    void onOk();

    QGroupBox* frames_[2] = {};
    QListWidget* lists_[2] = {};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QStringList chosen_[2];
};
