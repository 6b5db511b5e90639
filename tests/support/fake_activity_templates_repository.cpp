/*
 * Keeps templates in a plain list and sorts them only when they are read or published. The task
 * methods register the call, wait while it is held, then fail or change the list and publish the
 * result.
 */
#include "support/fake_activity_templates_repository.h"

#include <algorithm>

FakeActivityTemplatesRepository::FakeActivityTemplatesRepository(QList<ActivityTemplate> templates)
    : m_templates(std::move(templates)) {
    publish();
}

QList<ActivityTemplate> FakeActivityTemplatesRepository::templates() const {
    QList<ActivityTemplate> sorted = m_templates;
    // The sort is stable, so templates with equal sort orders stay in the order in which the list
    // holds them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ActivityTemplate &a, const ActivityTemplate &b) {
        return a.sortOrder() < b.sortOrder();
    });
    return sorted;
}

Stream<QList<ActivityTemplate>> FakeActivityTemplatesRepository::watchTemplates() {
    // Only registers the call; a failure returned here does not reach the stream.
    beginCall("watchTemplates");
    return m_watch.stream();
}

ResultTask<ActivityTemplate> FakeActivityTemplatesRepository::addTemplate(ActivityTemplate activityTemplate) {
    auto failure = beginCall("addTemplate");
    co_await waitIfHeld("addTemplate");
    if (failure) co_return fail(*failure);
    // As the store does: a template with the same id is replaced.
    m_templates.removeIf([&](const ActivityTemplate &t) { return t.id() == activityTemplate.id(); });
    // A replacement goes to the end of the list, so it comes last among templates with the same
    // sort order. updateTemplate instead keeps the place.
    m_templates.append(activityTemplate);
    publish();
    co_return activityTemplate;
}

ResultTask<ActivityTemplate>
FakeActivityTemplatesRepository::updateTemplate(ActivityTemplate activityTemplate) {
    auto failure = beginCall("updateTemplate");
    co_await waitIfHeld("updateTemplate");
    if (failure) co_return fail(*failure);
    auto it = std::find_if(m_templates.begin(), m_templates.end(),
                           [&](const ActivityTemplate &t) { return t.id() == activityTemplate.id(); });
    if (it == m_templates.end())
        co_return fail(CacheFailure("Failed to update template: Template not found"));
    *it = activityTemplate;
    publish();
    co_return activityTemplate;
}

ResultTask<void> FakeActivityTemplatesRepository::deleteTemplate(QString id) {
    auto failure = beginCall("deleteTemplate");
    co_await waitIfHeld("deleteTemplate");
    if (failure) co_return fail(*failure);
    m_templates.removeIf([&](const ActivityTemplate &t) { return t.id() == id; });
    publish();
    co_return {};
}

ResultTask<void> FakeActivityTemplatesRepository::reorderTemplates(QStringList ids) {
    auto failure = beginCall("reorderTemplates");
    co_await waitIfHeld("reorderTemplates");
    if (failure) co_return fail(*failure);
    for (ActivityTemplate &t : m_templates) {
        // indexOf gives -1 for a template that is not named, which then keeps its sort order. With
        // ids b, a the result is b 0 and a 1; an unnamed c already at 0 ties with b.
        const auto position = ids.indexOf(t.id());
        if (position >= 0) t = t.copyWith({.sortOrder = static_cast<int>(position)});
    }
    publish();
    co_return {};
}
