#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/bloc/activity_detail_form_state.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_sections.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

class ActivityDescriptionField;
class ActivityDetailFormActions;
class ActivityDetailRecurrenceSection;
class ActivityTitleField;
class QVBoxLayout;

// The whole form, section by section, for one state: it rebuilds only the sections whose values
// changed, and keeps the keyboard focus on the control it was on. A section's change usually comes
// from one of its own controls, so a replaced section is deleted only once that control's event
// is over. The title and description fields are the host's and move in here unchanged.
class ActivityDetailFormContent final : public KitWidget {
    Q_OBJECT
public:
    struct Values {
        ActivityDetailFormState state;
        bool editing = false;
        QString editedId;
        QString intervalText;
        QString countText;
        QList<Tag> tags;
        QList<KnowledgeItem> pages;
        QList<Activity> activities;
    };

    ActivityDetailFormContent(ActivityDetailFormActions &actions, ActivityTitleField *title,
                              ActivityDescriptionField *description, bool desktop, QWidget *parent = nullptr);

    void setValues(Values values);
    const Values &values() const { return m_values; }
    // Builds every section again in the other look; the title and description move over as they
    // are, and the keyboard stays on the control it was on.
    void setDesktop(bool desktop);
    bool isDesktop() const { return m_desktop; }
    QList<ActivityDetailSection> shownSections() const { return m_order; }
    QWidget *section(ActivityDetailSection section) const { return m_sections.value(int(section)); }
    // How many sections the last change rebuilt (the rest stayed as they were).
    int lastRebuildCount() const { return m_lastRebuilds; }
    // The control with the keyboard, named so it can be found again after its section was rebuilt;
    // empty when the keyboard is elsewhere.
    QStringList focusPath() const;
    void restoreFocus(const QStringList &path);

protected:
    // Every section is built again in the new language, except the title and description, which
    // keep their text, caret and selection where they are.
    void retranslate() override;

private:
    // Builds the sections `values` shows: those whose values changed, or all with `everything`.
    void present(Values values, bool everything);
    QWidget *build(ActivityDetailSection section, const Values &values,
                   const ActivityDetailFormState &previous);
    bool changed(ActivityDetailSection section, const Values &before, const Values &after) const;
    QWidget *buildPrimary(const Values &values);
    QWidget *buildWhen(const Values &values);
    QWidget *buildReminder(const Values &values);
    QWidget *buildRecurrence(const Values &values, const ActivityDetailFormState &previous);
    QWidget *buildDetails(const Values &values);
    QWidget *buildAppearance(const Values &values);
    QWidget *buildLinks(const Values &values);
    QWidget *buildDisplay(const Values &values);
    QWidget *buildTemplates();
    QWidget *buildDangerZone();

    ActivityDetailFormActions &m_actions;
    QPointer<ActivityTitleField> m_title;
    QPointer<ActivityDescriptionField> m_description;
    bool m_desktop;
    bool m_built = false;
    // The primary section is built again only for a change of look.
    bool m_rebuildPrimary = false;
    Values m_values;
    QVBoxLayout *m_column;
    QHash<int, QWidget *> m_sections;
    QList<ActivityDetailSection> m_order;
    QWidget *m_bigIcon = nullptr;
    // The rule's editors of the shown recurrence section, updated in place while the rule's
    // periodicity stays.
    QPointer<ActivityDetailRecurrenceSection> m_recurrenceEditor;
    int m_lastRebuilds = 0;
};
