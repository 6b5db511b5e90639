// Opens the statistics page over the gallery's sample planner in a window, to try it by hand:
// pick days in the calendar, the bars and with the arrows, scroll the year with Shift and the
// wheel, and leave with Escape. `--ru` shows it in Russian.
#include "statistics_sample.h"

#include "app/theme/app_theme.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_page.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    IconFonts::ensureLoaded();
    const bool russian = app.arguments().contains(QStringLiteral("--ru"));
    StatisticsSample sample(true, russian, false, true);
    UiScope window;
    window.setLocale(QLocale(russian ? QLocale::Russian : QLocale::English));
    window.setTheme(AppThemeBuilder::lightTheme());
    window.setScale(1.0);
    window.setWindowTitle(QStringLiteral("Statistics lab"));
    window.resize(1000, 800);
    auto *navigator = new PageNavigator;
    navigator->setRoot(new QWidget);
    window.setContent(navigator);
    window.show();
    navigator->push(new StatisticsPage(sample.bloc(), sample.clock(), std::nullopt));
    return app.exec();
}
