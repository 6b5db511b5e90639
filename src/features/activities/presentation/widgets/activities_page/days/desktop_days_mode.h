#pragma once

#include "core/async/subscription.h"
#include "core/settings/domain/entities/settings_enums.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/widgets/activities_page/shared/activity_completion_feedback.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class ActivitiesBloc;
class AppSlider;
class Clock;
class DaysTimeGrid;
class QLabel;
class QScrollArea;

// The days mode of the desktop activities page and the tag page: 1 to 7 day columns from the
// selected day under the days-count slider, with its own 60 s clock, a completion button on
// the hovered block and, when it scrolls itself, a scroll view that opens on the current time.
class DesktopDaysMode final : public KitWidget, private TimelineMutationHost {
    Q_OBJECT
public:
    struct Inputs {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        // The first shown day; only its date counts.
        QDateTime selectedDate;
        int daysCount = 7;
        int sliderDaysCount = 7;
        std::function<void(int)> onDaysCountChanged;
        std::function<void()> onRefresh;
        bool scrollsItself = true;
        double bottomSpacing = 0;
    };
    using DetailOpener = std::function<void(QWidget *context, std::optional<Activity> activity,
                                            QDateTime initialDueDate, std::function<void()> onClosed)>;

    // `bloc` is the app-wide activities holder; it and `clock` outlive the view.
    DesktopDaysMode(ActivitiesBloc &bloc, Clock &clock, Inputs inputs, QWidget *parent = nullptr);
    ~DesktopDaysMode() override;

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }
    void setTimeFormat(TimeFormat format);
    void setDetailOpener(DetailOpener opener) { m_openDetail = std::move(opener); }
    void setScopePrompt(TimelineMutationController::ScopePrompt prompt);

    DaysTimeGrid *grid() const { return m_grid; }
    QScrollArea *scrollArea() const { return m_scroll; }
    AppSlider *slider() const { return m_slider; }
    QString sliderLabel() const;
    const QDateTime &now() const { return m_now; }

    // A grid that does not scroll itself is as high as the slider row and the whole grid.
    bool hasHeightForWidth() const override { return !m_inputs.scrollsItself; }
    int heightForWidth(int width) const override;

protected:
    void showEvent(QShowEvent *event) override;
    void retranslate() override;

private:
    bool isTimelineShown() const override { return isVisible(); }
    void onTimelineRefresh() override;
    void applyInputs();
    void tickNow();
    void scrollToNow();
    void openDetail(std::optional<Activity> activity, QDateTime at);

    ActivitiesBloc &m_bloc;
    Clock &m_clock;
    Inputs m_inputs;
    DetailOpener m_openDetail;
    ActivityCompletionFeedback m_completion;
    std::unique_ptr<TimelineMutationController> m_mutations;
    QDateTime m_now;
    Subscription m_nowTimer;
    bool m_scrolledToNow = false;
    int m_localSliderValue = 7;
    AppSlider *m_slider = nullptr;
    QLabel *m_sliderLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    DaysTimeGrid *m_grid = nullptr;
    AnimationController m_scrollAnimation;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
};
