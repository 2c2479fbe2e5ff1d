#pragma once
// The remove-labels dialog behind Diagram::LabelRemove: the label texts in
// list order, several selectable.

#include <QDialog>
#include <QList>
#include <QStringList>

class QListWidget;
class QPushButton;

class frm_LabelsLoeschen : public QDialog {
    Q_OBJECT
public:
    explicit frm_LabelsLoeschen(const QStringList& Labelfield, QWidget* parent = nullptr);

    int LabelCount() const { return count_; }
    // 1-based list positions of the chosen labels, ascending (valid after OK).
    QList<int> chosen() const { return chosen_; }
    QListWidget* Liste() const { return list_; }

private:
    void onOk();

    int count_ = 0;
    QListWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QList<int> chosen_;
};
