#pragma once
// The picker control Kurven: a two-column, scrollable list of sources (here:
// device windows) with their selectable items (here: data channels), thin
// lines joining each item to its source, and "activate all" / "deactivate
// all" under the list when there are more than four items to tick. Sources
// and items are 1-based. A source holds as many items as it is given.

#include "diagramwin/KurvenLayout.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

class Kurven : public QWidget {
    Q_OBJECT
public:
    explicit Kurven(QWidget* parent = nullptr);
    ~Kurven() override;

    void Init(int LanCode, const QString& LoggerCaption, const QString& BezeichnerCaption);
    void SetLanguage(int LanCode);
    // Adds a source with BezeichnerZahl items (0 counts as 1) captioned from
    // Bezeichnerliste (item i from entry i - 1; missing entries are empty).
    void AddItem(const QString& Name, int BezeichnerZahl, const QStringList& Bezeichnerliste);
    void Clear();

    // Checked state of item Kurvenindex of source Loggerindex; a source or
    // item out of range reads false and ignores writes.
    bool Item(int Loggerindex, int Kurvenindex) const;
    void setItem(int Loggerindex, int Kurvenindex, bool checked);
    bool ItemSelected() const;
    int Loggercount() const { return static_cast<int>(sources_.size()); }
    int Kurvencount(int Logger) const;
    QString LoggerName(int Logger) const;
    QString KurvenName(int Logger, int Kurve) const;
    bool SingleSelect() const { return singleSelect_; }
    void setSingleSelect(bool on);
    QString Caption() const;
    void setCaption(const QString& text);
    QString VersionString() const;

    // ---- for the dialog and tests ------------------------------------------------
    const kurven::Geometry& geometryTwips() const { return geometry_; }
    QScrollBar* scrollBar() const { return scr_; }
    QPushButton* activateAllButton() const { return btnAll_; }
    QPushButton* deactivateAllButton() const { return btnNone_; }
    QLabel* sourceLabel(int Logger) const;
    QCheckBox* itemBox(int Logger, int Kurve) const;
    // A click on a source's label: the whole source toggles.
    void sourceLabelClicked(int Logger);

signals:
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Content;
    struct Source {
        QLabel* label = nullptr;
        std::vector<QCheckBox*> items;
    };

    void relayout();
    void itemClicked(QCheckBox* box);
    void setAll(bool checked);
    int px(double twips) const;
    int twips(int pixels) const;

    QLabel* headSource_ = nullptr;
    QLabel* headItem_ = nullptr;
    QWidget* list_ = nullptr;
    Content* content_ = nullptr;
    QScrollBar* scr_ = nullptr;
    QPushButton* btnAll_ = nullptr;
    QPushButton* btnNone_ = nullptr;
    std::vector<Source> sources_;
    bool singleSelect_ = false;
    kurven::Geometry geometry_;
};
