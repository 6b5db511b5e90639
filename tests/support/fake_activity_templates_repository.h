/*
 * Lets a test hand in templates, watch them and read them back. Watchers and templates() get the
 * same sorted view, since publishing goes through that getter.
 */
#pragma once

#include "core/async/stream_controller.h"
#include "features/activities/domain/repositories/activity_templates_repository.h"
#include "support/fake_repository_base.h"

// In-memory templates, listed by sort order.
class FakeActivityTemplatesRepository final : public ActivityTemplatesRepository, public FakeRepositoryBase {
public:
    explicit FakeActivityTemplatesRepository(QList<ActivityTemplate> templates = {});

    Stream<QList<ActivityTemplate>> watchTemplates() override;
    ResultTask<ActivityTemplate> addTemplate(ActivityTemplate activityTemplate) override;
    ResultTask<ActivityTemplate> updateTemplate(ActivityTemplate activityTemplate) override;
    ResultTask<void> deleteTemplate(QString id) override;
    ResultTask<void> reorderTemplates(QStringList ids) override;

    QList<ActivityTemplate> templates() const;
    // Puts an error on the stream without touching the stored templates.
    void emitWatchError(Failure failure) { m_watch.addError(std::move(failure)); }

private:
    void publish() { m_watch.add(templates()); }

    // Held in insertion order, not sorted; read it through templates() when order matters.
    QList<ActivityTemplate> m_templates;
    StreamController<QList<ActivityTemplate>> m_watch{
        StreamController<QList<ActivityTemplate>>::Replay::latest};
};
