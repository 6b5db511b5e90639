#pragma once

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"

#include <QObject>

// The state holders the activity form works with, made available to every view below a widget
// (the application installs them on its top widget), so the form's one entry point needs only
// the calling view.
class ActivityDetailProviders final : public QObject {
    Q_OBJECT
public:
    // `resolve` is asked each time a form opens, so the holders start only when first needed.
    // Replaces any set installed on `scope` before.
    static void install(QWidget *scope, std::function<ActivityDetailDependencies()> resolve);
    // The set of the nearest enclosing scope; none when no scope above `context` has one.
    static std::optional<ActivityDetailDependencies> of(const QWidget *context);

private:
    ActivityDetailProviders(std::function<ActivityDetailDependencies()> resolve, QObject *parent)
        : QObject(parent), m_resolve(std::move(resolve)) {}

    std::function<ActivityDetailDependencies()> m_resolve;
};
