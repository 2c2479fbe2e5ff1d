#pragma once
// Pictures for the documentation: with KORVEX_SHOTS set to a folder, a test
// saves what a widget shows there as <name>.png; without it nothing happens.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QWidget>

namespace shots {

inline void save(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("KORVEX_SHOTS");
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace shots
