/*
 * Takes the program from launch to a filled window. It first claims the data file, then runs the
 * bootstrap sequence, and turns a failed claim or a thrown error into one optional StartFailure.
 * That optional decides the central widget: the failure page when it is set, the root widget
 * otherwise. The claim has to come first, since the bootstrap may move or open the file.
 */
#include "app/bootstrap/app_start.h"

#include "app/bootstrap/start_failure_page.h"
#include "app/tarnel_app.h"
#include "core/platform/platform_call.h"
#include "core/platform/platform_services.h"
#include "core/platform/single_instance.h"
#include "shared/utils/logger.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>

namespace {

// Builds the page inside its own scope, which supplies theme and locale without the locator, as
// start-up may have stopped before filling it.
QWidget *failurePage(StartFailure failure, std::function<void()> quit) {
    auto *scope = new UiScope;
    scope->setObjectName(QStringLiteral("StartFailureScope"));
    // No settings to ask, so the look follows the system's brightness, as a fresh install does.
    const bool systemIsDark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    // Lightness runs from 0 to 255 and is split at 128: a window colour of 30 gives the dark
    // theme, while 128 or 240 gives the light one.
    scope->setTheme(systemIsDark ? AppThemeBuilder::darkTheme() : AppThemeBuilder::lightTheme());
    scope->setLocale(TarnelApp::systemFallbackLocale());
    scope->setContent(new StartFailurePage(std::move(failure), std::move(quit)));
    return scope;
}

} // namespace

QCoro::Task<> startApp(QPointer<QMainWindow> window, ServiceLocator &locator,
                       const PlatformServices &platform, BootstrapEnvironment environment,
                       std::function<void()> quit) {
    std::optional<StartFailure> refused;
    // Without a single-instance service or a file name there is nothing to claim, and start-up
    // goes straight on.
    if (platform.singleInstance && !environment.dataFile.isEmpty()) {
        const QString dataFile = environment.dataFile;
        auto claimed = platformCall<SingleInstance::Claim>(
            [&](auto done) { platform.singleInstance->claim(dataFile, std::move(done)); });
        const PlatformResult<SingleInstance::Claim> claim = co_await claimed;
        if (claim && *claim == SingleInstance::Claim::handedOver) {
            // The running program has the file and came to the front; this one shows nothing.
            quit();
            co_return;
        }
        if (!claim) {
            Logger(QStringLiteral("Bootstrap")).warning(u"Data file in use", claim.error());
            // Setting this skips the bootstrap below, so a file that could not be claimed is not
            // opened.
            refused =
                StartFailure{.problem = DbOpenProblem::inUse, .filePath = dataFile, .detail = claim.error()};
        }
    }

    if (!refused) {
        std::exception_ptr failure;
        try {
            // Named first: this compiler destroys temporaries of a co_await expression twice.
            auto run = AppBootstrap::run(locator, std::move(environment));
            co_await run;
        } catch (...) {
            // Logged by start-up.
            failure = std::current_exception();
        }
        if (failure) refused = StartFailure::from(failure);
    }
    // The pointer turns null if the window was destroyed while start-up was suspended; there is
    // then nothing to fill.
    if (!window) co_return;
    if (refused) {
        window->setCentralWidget(failurePage(std::move(*refused), std::move(quit)));
    } else {
        window->setCentralWidget(new TarnelApp(locator, platform, window));
    }
    // The content is set first, so a window that was still hidden appears already filled.
    if (!window->isVisible()) window->show();
}
