#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>

class AnimationController;

// The hover and visibility fades of the parts of one painted widget, by key. Each runs linearly
// towards its target over one duration from wherever it is; a key seen for the first time starts
// at its target, so a first paint never animates.
class KeyedFades final : public QObject {
    Q_OBJECT
public:
    explicit KeyedFades(std::chrono::milliseconds duration, QObject *parent = nullptr);

    void setTarget(const QString &key, bool on);
    // 0 for a key never set.
    double value(const QString &key) const;
    // Forgets every key whose part has gone.
    void keepOnly(const QSet<QString> &keys);

signals:
    // A fade moved; the owner repaints.
    void ticked();

private:
    std::chrono::milliseconds m_duration;
    QHash<QString, AnimationController *> m_fades;
};
