#pragma once
#include <QDialog>

class QLabel;

// The about box.
class frm_SoftInfo : public QDialog {
    Q_OBJECT
public:
    explicit frm_SoftInfo(QWidget* parent = nullptr);
    QString titleText() const;
    QString busText() const;
    bool constructionShown() const;

    // Title as shown for a version: "KorvexLog V3.6", with ".rev" when rev != 0.
    static QString versionTitle(int major, int minor, int revision);
    // The bus library line: version text and, when the port's extra delay is
    // above 0, " AdditonalDelay " and the delay.
    static QString busLine(const QString& busVersionText, int additionalDelay);

private:
    QLabel* title_ = nullptr;
    QLabel* bus_ = nullptr;
    QLabel* construction_ = nullptr;
};
