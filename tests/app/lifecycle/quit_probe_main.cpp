// One start of the real program, made as the runner makes it (the application, the main window,
// the Linux platform, the quit signals and App's entry point), driven as a user would drive it:
// it continues as a guest, opens the page "p" that the test stored, types into it with key
// events and then ends it.
//   tarnel_quit_probe close DELAY_MS DATA_HOME [Qt arguments]: closes the window DELAY_MS after
//     the last key, as its close button does;
//   tarnel_quit_probe signal 0 DATA_HOME [Qt arguments]: prints "typed PID" after the last key
//     and waits for the test to send a signal.
// The program's exit status is the program's own; 3 means the script could not go on.
#include "app/di/service_locator.h"
#include "core/platform/platform_services.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_route.h"
#include "platform/large_blocks_returned.h"
#include "platform/linux_platform.h"
#include "platform/local_time_zone.h"
#include "platform/quit_on_signals.h"
#include "shared/animations/page_navigator.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

extern "C" int tarnelAppMain(QMainWindow *window, const PlatformServices *platform);

namespace {

constexpr auto kStep = std::chrono::milliseconds(20);
constexpr int kPatienceSteps = 3000;

[[noreturn]] void giveUp(const char *why) {
    std::fprintf(stderr, "quit probe: %s\n", why);
    std::fflush(stderr);
    std::_Exit(3);
}

QCoro::Task<> until(std::function<bool()> condition, const char *what) {
    for (int step = 0; !condition(); ++step) {
        if (step == kPatienceSteps) giveUp(what);
        co_await QCoro::sleepFor(kStep);
    }
}

template <typename T>
T *visible(QMainWindow &window, const QString &name = {}) {
    for (T *widget : window.findChildren<T *>(name))
        if (widget->isVisible()) return widget;
    return nullptr;
}

// Where the current tab shows its pages: the innermost navigator on screen.
QWidget *currentScreen(QMainWindow &window) {
    PageNavigator *innermost = nullptr;
    for (PageNavigator *navigator : window.findChildren<PageNavigator *>()) {
        if (!navigator->isVisible()) continue;
        if (!innermost || innermost->isAncestorOf(navigator)) innermost = navigator;
    }
    return innermost ? innermost->currentPage() : nullptr;
}

QCoro::Task<> drive(QMainWindow &window, QString mode, int delayMs) {
    auto started =
        until([&] { return visible<QPushButton>(window, QStringLiteral("guestButton")) != nullptr; },
              "no way in as a guest");
    co_await started;
    visible<QPushButton>(window, QStringLiteral("guestButton"))->click();

    KnowledgeBloc &knowledge = sl.get<KnowledgeBloc>();
    std::optional<KnowledgeItem> page;
    auto listed = until(
        [&] {
            if (const auto *loaded = std::get_if<KnowledgeLoaded>(&knowledge.state()))
                for (const KnowledgeItem &item : loaded->items)
                    if (item.id() == u"p") page = item;
            return page.has_value() && currentScreen(window) != nullptr;
        },
        "the stored page is not listed");
    co_await listed;
    openKnowledgeEditor(currentScreen(window), knowledge, page);

    KnowledgeBlockEditorView *editor = nullptr;
    auto opened = until(
        [&] {
            auto *editorPage = visible<KnowledgeEditorPage>(window);
            auto *navigator = editorPage ? PageNavigator::of(editorPage) : nullptr;
            if (!navigator || navigator->isTransitioning() || !editorPage->editor()->isVisible())
                return false;
            editor = editorPage->editor();
            return true;
        },
        "the page did not open");
    co_await opened;
    window.activateWindow();
    editor->setFocus(Qt::MouseFocusReason);
    const auto &blocks = editor->state().document()->blocks();
    editor->state().activateBlock(blocks.last()->id(), 0);
    QTest::keyClicks(editor, QStringLiteral("Typed a moment before the end. "));

    if (mode == u"signal") {
        std::printf("typed %lld\n", static_cast<long long>(::getpid()));
        std::fflush(stdout);
        co_return;
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    window.close();
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc < 4) giveUp("usage: tarnel_quit_probe close|signal DELAY_MS DATA_HOME [Qt arguments]");
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const int delayMs = QByteArray(argv[2]).toInt();
    // The test's folder, so that it finds the database this start writes.
    qputenv("XDG_DATA_HOME", QByteArray(argv[3]));
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnel"));
    QMainWindow window;
    window.resize(1280, 800);
    QuitOnSignals quitOnSignals;
    LinuxPlatform platform(&window);
    if (const int status = tarnelAppMain(&window, &platform.services()); status != 0) return status;
    auto script = drive(window, mode, delayMs);
    // The whole walk, with a hang guard.
    QTimer::singleShot(120'000, &application, [] { giveUp("the program did not end"); });
    return QApplication::exec();
}
