// Keyboard users reach a device window's menu items by Alt and a letter: a
// letter two items of one menu share only moves the highlight between them,
// so every menu's letters must differ, in every language - also while a
// recording on the PC runs and its item reads "Stop ...".
#include "WindowFixture.h"
#include "devicewindow/frm_QDM.h"
#include "shell/Texts.h"

#include <QAction>
#include <QMenu>

using namespace windowtest;

namespace {

// The letter after the first single '&' of an item's text, lower case.
QChar mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// "<menu>: <item> / <item>" for every letter two items of a menu share.
QStringList clashes(const QList<QMenu*>& menus, QAction* swapped = nullptr, const QString& swappedText = {})
{
    QStringList found;
    for (QMenu* menu : menus) {
        QMap<QChar, QString> seen;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString text = a == swapped ? swappedText : a->text();
            const QChar m = mnemonic(text);
            if (m.isNull())
                continue;
            if (seen.contains(m))
                found << menu->title() + QStringLiteral(": ") + seen[m] + QStringLiteral(" / ") + text;
            else
                seen.insert(m, text);
        }
    }
    return found;
}

} // namespace

TEST_F(WindowTest, EveryMenuLetterLeadsToOneItemInEveryLanguage)
{
    for (int offset : {1000, 2000, 3000, 4000, 5000}) {
        Language lang(offset);
        frm_QDM* w = open(3); // the Multilogger: logger and recording on the PC
        ASSERT_NE(w, nullptr);
        QAction* pc = w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"));
        ASSERT_NE(pc, nullptr);
        EXPECT_TRUE(clashes(w->menus()).isEmpty()) << offset << ": " << clashes(w->menus()).join(", ").toStdString();
        const QString stop = texts::T(1831);
        EXPECT_TRUE(clashes(w->menus(), pc, stop).isEmpty())
            << offset << ": " << clashes(w->menus(), pc, stop).join(", ").toStdString();
        w->close();
    }
}
