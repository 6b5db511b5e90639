#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>

#include <chrono>
#include <functional>

// The application's pause and resume in their desktop form, decided once for every service:
// paused when no window of ours is active or every one is minimised, and when the program is
// about to quit; resumed when one of its windows is active again. Each change is reported
// once. On quit, `quitting` runs before the event loop ends and the quit waits for it, but
// never longer than the grace. UI thread only.
class AppLifecycle final : public QObject {
public:
    struct Hooks {
        std::function<void()> paused;
        std::function<void()> resumed;
        std::function<QCoro::Task<>()> quitting;
    };

    static constexpr std::chrono::milliseconds kQuitGrace{2000};

    explicit AppLifecycle(Hooks hooks, std::chrono::milliseconds quitGrace = kQuitGrace,
                          QObject *parent = nullptr);

    bool isPaused() const { return m_paused; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void evaluate();
    void onAboutToQuit();

    Hooks m_hooks;
    std::chrono::milliseconds m_quitGrace;
    // A program starts in front, as far as its services know; only changes are reported.
    bool m_paused = false;
    bool m_quitting = false;
    bool m_seenActive = false;
};
