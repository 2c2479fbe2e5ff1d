#pragma once
// One running program per user: a second start asks the first to come to the
// front and ends.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance answered (it was asked to raise itself).
    bool notifyRunningInstance();
    // Starts listening; `onRaise` runs when a later start knocks.
    bool listen(std::function<void()> onRaise);

    static QString defaultKey();

private:
    QString key_;
    QLocalServer* server_ = nullptr;
};
