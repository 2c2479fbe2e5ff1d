#include "support/AccessibleWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

namespace accessiblewalk {

namespace {

QString nameOf(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString describe(const QWidget* w)
{
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QLatin1Char(' ') + w->objectName();
    if (const QWidget* p = w->parentWidget())
        d += QStringLiteral(" (in %1 %2)").arg(QString::fromLatin1(p->metaObject()->className()), p->objectName());
    return d;
}

// Parts that Qt builds inside another control and that a reader announces as
// that control: the edit line of a spin box or combo box, the scroll buttons
// of a tab bar, the corner button and headers of a table.
bool isInnerPart(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    if (!p)
        return false;
    if (qobject_cast<const QLineEdit*>(w) && (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)))
        return true;
    if (qobject_cast<const QAbstractButton*>(w) && (qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractItemView*>(p)))
        return true;
    if (qobject_cast<const QHeaderView*>(w))
        return true;
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    return false;
}

bool needsName(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w);
}

} // namespace

QStringList nameless(QWidget* root)
{
    QStringList out;
    if (!root)
        return out;
    if (root->isWindow() && nameOf(QAccessible::queryAccessibleInterface(root)).isEmpty())
        out << QStringLiteral("window ") + describe(root);
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible() || !needsName(w) || isInnerPart(w))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // A tab bar itself is a list; its tabs are what the reader names.
            for (int i = 0; iface && i < iface->childCount(); ++i) {
                QAccessibleInterface* tab = iface->child(i);
                if (tab && tab->role() == QAccessible::PageTab && nameOf(tab).isEmpty())
                    out << QStringLiteral("tab %1 of ").arg(i) + describe(bar);
            }
            continue;
        }
        if (qobject_cast<QComboBox*>(w)) {
            // A combo box speaks its current item as its name; what it is
            // for comes from its own name or the label that names it.
            if (w->accessibleName().trimmed().isEmpty() && (!iface || iface->relations(QAccessible::Label).isEmpty()))
                out << describe(w);
            continue;
        }
        if (nameOf(iface).isEmpty())
            out << describe(w);
    }
    return out;
}

} // namespace accessiblewalk
