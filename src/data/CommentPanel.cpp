/*
 * The comment tab of a device window. Its box mirrors the data set's Kommentar, turning line
 * breaks between the box's LF and the stored CR LF. Its template frame holds the template path, a
 * button to choose a template and one to load it, and the automatic and overwrite check boxes,
 * whose state is read from and written to the stored template options. set() stops giving the set
 * once its life watch reports it gone, so a panel that outlives its set stops writing to it.
 * settingText_ marks fills made by the program, so that they are not taken for user edits.
 */
#include "data/CommentPanel.h"

#include "data/CommentTemplate.h"
#include "data/DataSettings.h"
#include "data/FileError.h"
#include "data/FileDialogs.h"
#include "data/MeasurementDataSet.h"
#include "platform/UiServices.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kxdata {

namespace {
QString boxTextToComment(const QString& box)
{
    QString t = box;
    // Turning CR LF into LF first keeps existing CR LF pairs from becoming CR CR LF: "a\r\nb\nc"
    // becomes "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QString commentToBoxText(const QString& comment)
{
    QString t = comment;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone CR left after the pairs are joined also becomes a line break in the box.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

CommentPanel::CommentPanel(QWidget* parent) : QWidget(parent)
{
    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName("txb_Kommentar");
    comment_->setLineWrapMode(QPlainTextEdit::NoWrap);
    comment_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Courier New is tried first, with the system's fixed font family as the fallback.
    fixed.setFamilies({QStringLiteral("Courier New"), fixed.family()});
    fixed.setPointSizeF(9.75);
    comment_->setFont(fixed);
    connect(comment_, &QPlainTextEdit::textChanged, this, &CommentPanel::onCommentChanged);

    frame_ = new QGroupBox(this);
    frame_->setObjectName("frm_Standardkommentar");
    path_ = new QLineEdit(frame_);
    path_->setObjectName("txb_StandardKommentar");
    // Filtered so that Enter in the path field stores the options (see eventFilter).
    path_->installEventFilter(this);
    btnChange_ = new QPushButton(frame_);
    btnChange_->setObjectName("btn_StandardKommentarChange");
    btnLoad_ = new QPushButton(frame_);
    btnLoad_->setObjectName("btn_StandardKommentarLoad");
    // Hidden until showLoadButton shows it.
    btnLoad_->hide();
    chkAuto_ = new QCheckBox(frame_);
    chkAuto_->setObjectName("chk_StandardKommentar");
    chkOverwrite_ = new QCheckBox(frame_);
    chkOverwrite_->setObjectName("chk_Ueberschreiben");
    connect(btnChange_, &QPushButton::clicked, this, &CommentPanel::changeTemplate);
    connect(btnLoad_, &QPushButton::clicked, this, &CommentPanel::loadTemplate);
    connect(chkAuto_, &QCheckBox::clicked, this, [this](bool on) {
        // The overwrite option only matters with automatic loading, and is never shown in a file
        // window.
        chkOverwrite_->setVisible(on && !fileWindow_);
        saveOptions();
    });
    connect(chkOverwrite_, &QCheckBox::clicked, this, [this] { saveOptions(); });

    auto* row1 = new QHBoxLayout;
    row1->addWidget(path_, 1);
    row1->addWidget(btnChange_);
    row1->addWidget(btnLoad_);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(chkAuto_);
    row2->addWidget(chkOverwrite_);
    row2->addStretch(1);
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->addLayout(row1);
    frameLayout->addLayout(row2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(comment_, 1);
    layout->addWidget(frame_);
    SetzeTexte(false);
}

void CommentPanel::setDataSet(MeasurementDataSet* set)
{
    set_ = set;
    // The life watch kept here lets set() notice a set that has since been destroyed.
    alive_ = set ? set->lifeWatch() : nullptr;
    showComment();
}

void CommentPanel::showComment()
{
    // The flag makes onCommentChanged ignore this fill, so nothing is written back and no
    // commentEdited is emitted.
    settingText_ = true;
    comment_->setPlainText(set() ? commentToBoxText(set_->Kommentar) : QString());
    settingText_ = false;
}

void CommentPanel::onCommentChanged()
{
    if (settingText_ || !set())
        return;
    set_->Kommentar = boxTextToComment(comment_->toPlainText());
    emit commentEdited();
}

void CommentPanel::SetzeTexte(bool fileWindow)
{
    fileWindow_ = fileWindow;
    frame_->setTitle(texts::T(1604));
    chkAuto_->setText(texts::T(1605));
    chkAuto_->setToolTip(texts::T(1606));
    chkOverwrite_->setText(texts::T(1607));
    btnChange_->setText(texts::T(1612));
    btnLoad_->setText(texts::T(1608));
    // Each button is as wide as its caption plus 200 twips.
    for (QPushButton* b : {btnChange_, btnLoad_}) {
        // 1440 twips make an inch, so at 96 dpi the extra width is 96 * 200 / 1440 = 13 pixels.
        const int extra = logicalDpiX() * 200 / 1440;
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + extra);
    }
    // The stored options are read again on every call, so the frame always shows what is saved.
    const CommentTemplateOptions o = readCommentTemplateOptions();
    path_->setText(o.filename);
    chkAuto_->setChecked(o.automatic);
    chkOverwrite_->setChecked(o.overwrite);
    chkAuto_->setVisible(!fileWindow);
    chkOverwrite_->setVisible(!fileWindow && o.automatic);
}

void CommentPanel::showLoadButton(bool show)
{
    btnLoad_->setVisible(show);
}

void CommentPanel::saveOptions()
{
    CommentTemplateOptions o;
    o.automatic = chkAuto_->isChecked();
    o.overwrite = chkOverwrite_->isChecked();
    o.filename = path_->text();
    // On a failed write, a critical message names the error number and its description.
    if (!writeCommentTemplateOptions(o)) {
        const FileError e = FileError::accessError(QStringLiteral("settings store"));
        ui::message(this,
                    texts::T(1000) + QStringLiteral(" (Optionen)\n") + QString::number(e.number)
                        + QStringLiteral(": ") + e.description,
                    ui::Icon::Critical, QStringLiteral("KorvexLog"));
    }
}

void CommentPanel::loadTemplate()
{
    const QString comment = commentFromTemplate(path_->text());
    // Only a null result means there is no template; an empty but non-null comment still replaces
    // the box.
    if (comment.isNull())
        return;
    // This fill is not guarded by settingText_, so it goes through onCommentChanged and emits
    // commentEdited like a user edit.
    comment_->setPlainText(commentToBoxText(comment));
    if (set())
        set_->Kommentar = comment;
}

void CommentPanel::changeTemplate()
{
    ui::FileDialogRequest req;
    req.title = texts::T(1604);
    req.directory = path_->text();
    req.filter = qtFileFilter(texts::T(1401));
    const std::optional<QString> chosen = ui::services().openFileName(this, req);
    // A cancelled dialog changes nothing.
    if (!chosen)
        return;
    // The chosen path is shown even if the file then fails to open, but the options are stored
    // only after it opened.
    path_->setText(*chosen);
    QFile f(*chosen);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::message(this, errorMessageText(FileError::fromDevice(f)), ui::Icon::Warning, texts::T(1006));
        return;
    }
    f.readAll();
    f.close();
    saveOptions();
}

void CommentPanel::autoLoadAfterReadout()
{
    const CommentTemplateOptions o = readCommentTemplateOptions();
    // With automatic loading off, nothing loads. With it on, an empty box is always filled, and a
    // box with text is filled only when overwriting is on.
    if (o.automatic && (o.overwrite || comment_->toPlainText().isEmpty()))
        loadTemplate();
}

bool CommentPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == path_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            saveOptions();
            // The Enter key is consumed here, so it goes no further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kxdata
