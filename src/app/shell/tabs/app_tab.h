#pragma once

#include "core/services/desktop/open_record.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class PageNavigator;
class QWidget;

// What a tab's destinations are, in the order of the navigation bars.
enum class TabDestination { activities, knowledge, tags };

namespace TabDestinationX {
QString name(TabDestination destination);
// The first destination with this name; activities when none has it.
TabDestination fromName(const QString &name);
// The tab's label when its page has set no title.
QString localizedLabel(TabDestination destination, const QWidget *context);
} // namespace TabDestinationX

// The parts of a tab that live as long as the tab, shared by every copy of it: its navigator,
// its activities page, the title its top page sets, how many pages lie over its root, its
// destination history and its restorable pages.
class TabHandles : public QObject {
    Q_OBJECT
public:
    QPointer<PageNavigator> navigator;
    QPointer<QWidget> activitiesPage;
    QList<TabDestination> backHistory;
    QList<TabDestination> forwardHistory;
    QList<OpenRecord> openStack;

    const std::optional<QString> &title() const { return m_title; }
    void setTitle(std::optional<QString> title);
    int depth() const { return m_depth; }
    void setDepth(int depth);

signals:
    void titleChanged();
    void depthChanged();

private:
    std::optional<QString> m_title;
    int m_depth = 0;
};

// One desktop tab. Copies share the handles, so only the destination differs between them.
class AppTab {
public:
    static AppTab create(TabDestination destination = TabDestination::activities);

    AppTab copyWith(TabDestination destination) const { return AppTab(m_id, destination, m_handles); }

    const QString &id() const { return m_id; }
    TabDestination destination() const { return m_destination; }
    TabHandles &handles() const { return *m_handles; }

    // Pops every page over the tab's root, when its navigator is built.
    void popToRoot() const;

    bool operator==(const AppTab &other) const {
        return m_id == other.m_id && m_destination == other.m_destination && m_handles == other.m_handles;
    }

private:
    AppTab(QString id, TabDestination destination, std::shared_ptr<TabHandles> handles)
        : m_id(std::move(id)), m_destination(destination), m_handles(std::move(handles)) {}

    QString m_id;
    TabDestination m_destination;
    std::shared_ptr<TabHandles> m_handles;
};
