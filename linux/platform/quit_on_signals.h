#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns the signals by which a desktop session or a terminal ends a program (SIGTERM, SIGINT,
// SIGHUP) into the application's one quit, the same that closing the last window starts, so that
// what the user typed is stored before the program ends; unlike a close, no window can keep it
// running. The handler only writes a byte to a pipe; the quit runs on the event loop. A signal
// that arrives while quitting changes nothing.
// One per process, made after the application object; the previous handlers come back with it.
class QuitOnSignals final : public QObject {
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

private:
    void onSignalled();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
    bool m_quitAsked = false;
};
