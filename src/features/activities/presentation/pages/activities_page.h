#pragma once

#include "features/activities/presentation/bloc/activities_state.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"
#include "features/activities/presentation/widgets/activities_page/timeline_display_mode.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

class ActivitiesBloc;
class ActivityTemplatesBloc;
class KnowledgeBloc;
class SettingsBloc;
class TagsBloc;

// The activities destination: the compact shell below 600 logical pixels, the desktop shell
// otherwise, fed with the lists of the activities holder. Shows each failure of that holder once
// as an error message. The state holders must outlive the page.
class ActivitiesPage final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        ActivitiesBloc &activities;
        SettingsBloc &settings;
        TagsBloc &tags;
        KnowledgeBloc &knowledge;
        // The desktop mode bar's templates button appears only with it.
        ActivityTemplatesBloc *templates = nullptr;
        // Opens the statistics route on a day; the compact date card's statistics button uses it.
        std::function<void(QDate)> openStatisticsRoute;
    };

    ActivitiesPage(Dependencies dependencies, std::function<void()> onOpenSettings,
                   QWidget *parent = nullptr);

    // Where a new activity starts, from the mounted shell of the asked kind; none when the other
    // kind is mounted.
    std::optional<QDateTime> getInitialDueDateForNewActivity(bool isDesktop) const;
    // The mounted shell scrolls to the activity where its view has a row for it.
    void scrollToActivity(const Activity &activity);

    // The compact shell's first view, taken once from the settings' mode order.
    bool initialViewIsList() const { return m_initialViewIsList; }
    TimelineDisplayMode initialDisplayMode() const { return m_initialDisplayMode; }
    MobileShell *mobileShell() const { return m_mobile; }
    DesktopShell *desktopShell() const { return m_desktop; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    void onActivitiesState();
    void reportFailures(const ActivitiesState &next);
    void mountShell();
    void feedShell();

    Dependencies m_deps;
    std::function<void()> m_onOpenSettings;
    bool m_initialViewIsList = true;
    TimelineDisplayMode m_initialDisplayMode = TimelineDisplayMode::timeline;
    QPointer<MobileShell> m_mobile;
    QPointer<DesktopShell> m_desktop;
    ActivitiesState m_lastState;
    int m_shownFailure = 0;
};
