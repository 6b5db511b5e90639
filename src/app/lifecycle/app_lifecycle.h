#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>

#include <chrono>
#include <functional>

// The application's pause and resume in their desktop form, decided once for every service:
// paused when no window of ours is active or every one is minimised, and when the program is
// about to quit; resumed when one of its windows is active again. Each change is reported
// once. Every way out (the window's close button, the last window closing, a signal asking the
// program to end) comes to one quit, which runs before the program ends, in this order:
// `closing` (the screens hand on what they hold), `saving` (the saves handed on are stored) and
// `quitting` (the last sync). Each wait is bounded by its grace; one that runs out is logged.
// UI thread only.
class AppLifecycle final : public QObject {
public:
    struct Hooks {
        std::function<void()> paused;
        std::function<void()> resumed;
        std::function<void()> closing;
        std::function<QCoro::Task<>()> saving;
        std::function<QCoro::Task<>()> quitting;
    };

    static constexpr std::chrono::milliseconds kQuitGrace{2000};
    static constexpr std::chrono::milliseconds kSaveGrace{5000};

    explicit AppLifecycle(Hooks hooks, std::chrono::milliseconds quitGrace = kQuitGrace,
                          QObject *parent = nullptr);

    bool isPaused() const { return m_paused; }
    void setSaveGrace(std::chrono::milliseconds grace) { m_saveGrace = grace; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void evaluate();
    void onAboutToQuit();
    // Runs `work` in a loop of its own (the main loop has ended); false when the grace ran out.
    static bool waitFor(const std::function<QCoro::Task<>()> &work, std::chrono::milliseconds grace);

    Hooks m_hooks;
    std::chrono::milliseconds m_quitGrace;
    std::chrono::milliseconds m_saveGrace = kSaveGrace;
    // A program starts in front, as far as its services know; only changes are reported.
    bool m_paused = false;
    bool m_quitting = false;
    bool m_seenActive = false;
};
