#pragma once

#include "core/async/subscription.h"

#include <QObject>

class ActivitiesBloc;
class ActivityTemplatesBloc;
class KnowledgeBloc;
class ServiceLocator;
class SettingsBloc;
class TagsBloc;

// The app-wide state holders as screens get them: each is taken from the locator and started
// the first time a screen asks, following its table from then on whatever writes it. Reloads the
// data holders whenever sync has applied server data.
class BlocProviders : public QObject {
    Q_OBJECT
public:
    explicit BlocProviders(ServiceLocator &locator, QObject *parent = nullptr);

    TagsBloc &tags();
    ActivitiesBloc &activities();
    ActivityTemplatesBloc &templates();
    KnowledgeBloc &knowledge();
    SettingsBloc &settings();

private:
    void onDataApplied();

    ServiceLocator &m_locator;
    Subscription m_dataApplied;
    bool m_tagsStarted = false;
    bool m_activitiesStarted = false;
    bool m_templatesStarted = false;
    bool m_knowledgeStarted = false;
    bool m_settingsStarted = false;
};
