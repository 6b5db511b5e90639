#pragma once

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "shared/widgets/kit_widget.h"

// The form as a page of its own (compact windows and the route "/activities/:id"). It never
// saves by itself: Escape, like the close button, leaves without storing.
class ActivityDetailPage final : public KitWidget {
    Q_OBJECT
public:
    ActivityDetailPage(ActivityDetailDependencies dependencies, ActivityDetailFormHost::Inputs inputs,
                       QWidget *parent = nullptr);

    ActivityDetailFormHost *host() const { return m_host; }
    // The form's inputs from a route's extra values "activity", "initialType" and "initialDueDate";
    // any may be missing, and a route never gives a seed.
    static ActivityDetailFormHost::Inputs inputsFromRouteExtra(const QVariant &extra);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;

private:
    ActivityDetailFormHost *m_host = nullptr;
};
