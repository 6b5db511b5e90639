/*
 * Each widget takes its whole input as one Params value, given at construction and replaced as a
 * unit by setParams. Painting reads the stored value, so a change to a single field also goes
 * through setParams with a full set.
 */
#pragma once

// Stand-ins of the two desktop time grids, built elsewhere at the same time: they keep their
// names and parameters and show their name, the shown day and the number of activities.

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>

#include <functional>

class DesktopDaysMode final : public KitWidget {
    Q_OBJECT
public:
    struct Params {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDateTime selectedDate;
        int daysCount = 1;
        int sliderDaysCount = 1;
        std::function<void(int)> onDaysCountChanged;
        std::function<void()> onRefresh;
        bool scrollsItself = true;
        double bottomSpacing = 0;
    };
    explicit DesktopDaysMode(Params params, QWidget *parent = nullptr);
    void setParams(Params params);
    // The reference points into the widget: it must not outlive it, and the next setParams changes
    // what it shows. Copy it to edit and pass it back.
    const Params &params() const { return m_params; }
    // Layouts ask for heightForWidth only when this is true; the override spares setting the flag
    // in the size policy.
    bool hasHeightForWidth() const override { return true; }
    // The height does not depend on the width: 600 plus the bottom spacing, so a spacing of 80
    // gives ipx(680).
    int heightForWidth(int) const override { return ipx(600 + m_params.bottomSpacing); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Params m_params;
};

class DesktopTimelineMode final : public KitWidget {
    Q_OBJECT
public:
    // The fields stand in another order than in DesktopDaysMode::Params, with `exceptions` after
    // `onRefresh`, so positional initialisers cannot be carried over from one to the other.
    struct Params {
        QList<Activity> activities;
        QDateTime selectedDate;
        std::function<void()> onRefresh;
        QList<ActivityException> exceptions;
        bool scrollsItself = true;
        double bottomSpacing = 0;
    };
    explicit DesktopTimelineMode(Params params, QWidget *parent = nullptr);
    void setParams(Params params);
    const Params &params() const { return m_params; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Params m_params;
};
