#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace accessible {

namespace {

QString plain(QString text)
{
    // "&&" stands for a literal "&"; a single "&" marks the key.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text.trimmed();
}

void setIfEmpty(QWidget* w, const QString& name)
{
    if (w && w->accessibleName().isEmpty() && !name.isEmpty())
        w->setAccessibleName(name);
}

} // namespace

void nameFromCaptions(QWidget* root)
{
    if (!root)
        return;
    root->setAccessibleName(root->windowTitle());
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy())
            setIfEmpty(label->buddy(), plain(label->text()));
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        setIfEmpty(b, b->text().isEmpty() ? b->toolTip() : plain(b->text()));
    for (QGroupBox* g : root->findChildren<QGroupBox*>())
        setIfEmpty(g, plain(g->title()));
    for (QWidget* w : root->findChildren<QWidget*>())
        setIfEmpty(w, w->toolTip());
}

} // namespace accessible
