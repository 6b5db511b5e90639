/*
 * Hosts the activity form as a page of its own and connects it to navigation. The constructor
 * creates the form host and gives it a way to pop the page; resizing and environment changes then
 * keep its geometry and desktop flag current. A static helper turns loosely typed route data into
 * the form's inputs.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_page.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "shared/animations/page_navigator.h"

#include <QKeyEvent>
#include <QVariantMap>

ActivityDetailPage::ActivityDetailPage(ActivityDetailDependencies dependencies,
                                       ActivityDetailFormHost::Inputs inputs, QWidget *parent)
    : KitWidget(parent) {
    setObjectName(QStringLiteral("ActivityDetailPage"));
    QPointer<ActivityDetailPage> self(this);
    // The parent's width decides the first layout, since the page itself has not been laid out
    // yet; resizeEvent corrects it later.
    m_host = new ActivityDetailFormHost(std::move(dependencies), std::move(inputs),
                                        {.desktop = isActivityDetailDesktop(parent),
                                         .autoSaveOnClose = false,
                                         .pop =
                                             [self] {
                                                 if (!self) return;
                                                 if (PageNavigator *navigator = PageNavigator::of(self))
                                                     navigator->pop();
                                             },
                                         .pickerContext = {},
                                         .tab = {},
                                         .locale = locale()},
                                        this);
}

// Entries that are missing or of the wrong kind are skipped, and data that isn't a map yields
// default inputs.
ActivityDetailFormHost::Inputs ActivityDetailPage::inputsFromRouteExtra(const QVariant &extra) {
    ActivityDetailFormHost::Inputs inputs;
    const QVariantMap map = extra.toMap();
    // The exact type must match before the cast, as constData is an untyped pointer.
    if (const QVariant activity = map.value(QStringLiteral("activity"));
        activity.metaType() == QMetaType::fromType<Activity>())
        inputs.activity = *static_cast<const Activity *>(activity.constData());
    if (const QVariant type = map.value(QStringLiteral("initialType")); type.isValid() && !type.isNull()) {
        bool ok = false;
        const int index = type.toInt(&ok);
        // Accepts 0 up to the value of `event`; an enumerator added beyond it needs a new bound
        // here.
        if (ok && index >= 0 && index <= int(ActivityType::event))
            inputs.initialType = static_cast<ActivityType>(index);
    }
    if (const QVariant due = map.value(QStringLiteral("initialDueDate")); due.isValid() && !due.isNull()) {
        if (due.typeId() == QMetaType::QDateTime && due.toDateTime().isValid())
            inputs.initialDueDate = due.toDateTime();
        else if (due.typeId() == QMetaType::QDate && due.toDate().isValid())
            inputs.initialDueDate = due.toDate().startOfDay();
    }
    return inputs;
}

void ActivityDetailPage::resizeEvent(QResizeEvent *) {
    m_host->setGeometry(rect());
    // Only in its window does the page know the window's width.
    if (m_host && window() != this) m_host->setDesktop(isActivityDetailDesktop(this));
}

void ActivityDetailPage::environmentChanged() {
    KitWidget::environmentChanged();
    // A change of environment may come without a resize, so the desktop flag is worked out again
    // here.
    if (m_host && window() != this) m_host->setDesktop(isActivityDetailDesktop(this));
}

void ActivityDetailPage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape is handled here and not passed to the base class, so the form's content is
        // dropped rather than saved.
        m_host->closeWithoutSaving();
        return;
    }
    KitWidget::keyPressEvent(event);
}
