#include "app/lifecycle/app_lifecycle.h"

#include "core/async/detached.h"
#include "shared/utils/logger.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

const Logger &log() {
    static const Logger logger(QStringLiteral("AppLifecycle"));
    return logger;
}

bool allWindowsMinimised() {
    bool anyShown = false;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
            continue;
        anyShown = true;
        if (!window->isMinimized()) return false;
    }
    return anyShown;
}

QCoro::Task<> runThenSignal(std::function<QCoro::Task<>()> work, std::shared_ptr<bool> finished,
                            QPointer<QEventLoop> loop) {
    auto running = work();
    co_await running;
    *finished = true;
    if (loop) loop->quit();
}

} // namespace

AppLifecycle::AppLifecycle(Hooks hooks, std::chrono::milliseconds quitGrace, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_quitGrace(quitGrace),
      m_seenActive(QGuiApplication::applicationState() == Qt::ApplicationActive) {
    // Connected before anything that tears the services down on quit, so they still live here.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppLifecycle::onAboutToQuit);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::evaluate);
    // Minimising does not always take the focus away; a window's state change is seen here.
    qApp->installEventFilter(this);
}

bool AppLifecycle::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow())
        QTimer::singleShot(0, this, &AppLifecycle::evaluate);
    return QObject::eventFilter(watched, event);
}

void AppLifecycle::evaluate() {
    if (m_quitting) return;
    // Until the window is first in front, start-up's own showing and placing are no pause.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) m_seenActive = true;
    if (!m_seenActive) return;
    const bool paused = QGuiApplication::applicationState() != Qt::ApplicationActive || allWindowsMinimised();
    if (paused == m_paused) return;
    m_paused = paused;
    const auto &hook = paused ? m_hooks.paused : m_hooks.resumed;
    if (hook) hook();
}

void AppLifecycle::onAboutToQuit() {
    if (m_quitting) return;
    m_quitting = true;
    m_paused = true;
    if (m_hooks.closing) m_hooks.closing();
    // The last sync sends what the saves wrote, so they come first.
    if (m_hooks.saving && !waitFor(m_hooks.saving, m_saveGrace))
        log().warning(u"Quit did not wait any longer for saves to finish");
    if (m_hooks.quitting && !waitFor(m_hooks.quitting, m_quitGrace))
        log().warning(u"Quit did not wait any longer for sync to finish");
}

bool AppLifecycle::waitFor(const std::function<QCoro::Task<>()> &work, std::chrono::milliseconds grace) {
    // The main loop has ended; a loop of our own serves the network and the database meanwhile.
    QEventLoop loop;
    auto finished = std::make_shared<bool>(false);
    startDetached(runThenSignal(work, finished, &loop), log());
    if (*finished) return true;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(grace);
    loop.exec();
    return *finished;
}
