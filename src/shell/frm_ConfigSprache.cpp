#include "shell/frm_ConfigSprache.h"

#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

void SpracheWaehlen(int newOffset, QWidget* parent)
{
    auto& st = appState();
    const int previous = texts::languageOffset();
    const bool firstStart = st.FirstStartDialog != 0;
    if (newOffset != previous || firstStart) {
        settings::storeLanguageCode(texts::languageCodeForOffset(newOffset));
        // Told in the language the program keeps running in.
        if (!firstStart) {
            const QString title = texts::entry(previous);
            const QString text = texts::entry(previous + 700);
            ui::message(parent, text, ui::Icon::Information, title);
        }
    }
    texts::setLanguageOffset(firstStart ? newOffset : previous);
    st.FirstStartDialog = 0;
}

int frm_ConfigSprache::offsetOfButton(int k)
{
    static const int offsets[5] = {1000, 2000, 3000, 4000, 5000};
    return (k >= 0 && k < 5) ? offsets[k] : 2000;
}

frm_ConfigSprache::frm_ConfigSprache(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_ConfigSprache"));
    setWindowTitle(texts::T(1000));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QFont questionFont = font();
    questionFont.setPointSizeF(13.5);
    for (int k = 0; k < 5; ++k) {
        // Each question in its own language, so everybody finds theirs.
        labels_[k] = new QLabel(texts::entry(1742 + k * 1000), this);
        labels_[k]->setObjectName(QStringLiteral("lbl_Frage%1").arg(k));
        labels_[k]->setFont(questionFont);
        labels_[k]->setStyleSheet(QStringLiteral("color: #0000ff;"));
        layout->addWidget(labels_[k]);
    }
    layout->addSpacing(8);
    // Buttons from the top: German, English, Czech, Spanish, French.
    for (int k = 0; k < 5; ++k) {
        buttons_[k] = new QPushButton(texts::entry(k), this);
        buttons_[k]->setObjectName(QStringLiteral("btn_Sprache%1").arg(k));
        buttons_[k]->setAutoDefault(false);
        buttons_[k]->setMinimumHeight(28);
        layout->addWidget(buttons_[k]);
        connect(buttons_[k], &QPushButton::clicked, this, [this, k] {
            SpracheWaehlen(offsetOfButton(k), this);
            done(QDialog::Accepted);
        });
    }
}

void frm_ConfigSprache::reject()
{
    // Without a close box the dialog ends only by a choice; Escape does
    // nothing.
}

void frm_ConfigSprache::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormZentrieren(this);
}

void ShowLanguageDialog(QWidget* parent)
{
    frm_ConfigSprache dlg(parent);
    FormZentrieren(&dlg);
    ui::services().execDialog(&dlg);
}
