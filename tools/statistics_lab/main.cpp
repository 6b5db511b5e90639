// Opens the statistics page over a sample planner in a window, to try it by hand: pick days in
// the calendar, the bars and with the arrows, scroll the year with Shift and the wheel, and leave
// with Escape. `--ru` shows it in Russian.
#include "../screenshots/activities_scenes.h"

#include "app/theme/app_theme.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    IconFonts::ensureLoaded();
    const bool russian = app.arguments().contains(QStringLiteral("--ru"));
    UiScope window;
    window.setLocale(QLocale(russian ? QLocale::Russian : QLocale::English));
    window.setTheme(AppThemeBuilder::lightTheme());
    window.setScale(1.0);
    window.setWindowTitle(QStringLiteral("Statistics lab"));
    window.resize(1000, 800);
    window.setContent(buildStatisticsLab(russian));
    window.show();
    return app.exec();
}
