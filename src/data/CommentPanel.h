#pragma once
// The contents of a device window's comment tab: the comment box
// txb_Kommentar and the comment template frame frm_Standardkommentar.
//
// The comment box edits the data set's comment (kept with CR LF line breaks
// as the file and the export hold it). commentEdited() is emitted on every
// change the user makes; the window marks its data unsaved and refreshes its
// menus.

#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kxdata {

class MeasurementDataSet;

class CommentPanel : public QWidget {
    Q_OBJECT
public:
    explicit CommentPanel(QWidget* parent = nullptr);

    void setDataSet(MeasurementDataSet* set);
    // Shows the set's comment in the box (after a read-out or load); this is
    // no edit and emits nothing.
    void showComment();

    // Captions and the stored template options; the two check boxes only in
    // a window without data file.
    void SetzeTexte(bool fileWindow);
    // The load button appears once the window holds data.
    void showLoadButton(bool show);

    // btn_StandardKommentarLoad: replaces the comment by the template's
    // fields, one per line. Nothing happens without an existing template.
    void loadTemplate();
    // btn_StandardKommentarChange: lets the user choose the template file.
    void changeTemplate();
    // After a logger read-out: loads the template when automatic loading is
    // on and either overwriting is on or the comment is empty.
    void autoLoadAfterReadout();

    QPlainTextEdit* commentBox() const { return comment_; }
    QLineEdit* templatePath() const { return path_; }
    QPushButton* changeButton() const { return btnChange_; }
    QPushButton* loadButton() const { return btnLoad_; }
    QCheckBox* automaticBox() const { return chkAuto_; }
    QCheckBox* overwriteBox() const { return chkOverwrite_; }

signals:
    void commentEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveOptions();
    void onCommentChanged();

    MeasurementDataSet* set() const { return (set_ && alive_ && *alive_) ? set_ : nullptr; }
    MeasurementDataSet* set_ = nullptr;
    std::shared_ptr<const bool> alive_;
    QPlainTextEdit* comment_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* btnChange_ = nullptr;
    QPushButton* btnLoad_ = nullptr;
    QCheckBox* chkAuto_ = nullptr;
    QCheckBox* chkOverwrite_ = nullptr;
    bool fileWindow_ = false;
    bool settingText_ = false;
};

} // namespace kxdata
