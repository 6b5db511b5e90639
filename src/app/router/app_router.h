#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class AuthService;
class PageNavigator;
class QWidget;

// The window's top-level routes and their access rule. Desktop tabs navigate inside the main
// page on their own; this only decides which screen fills the window.
class AppRouter : public QObject {
    Q_OBJECT
public:
    struct Route {
        QString path;
        QString name;
    };
    // Builds the screen of a matched route from its name and the extra value passed along.
    using ScreenBuilder = std::function<QWidget *(const QString &name, const QVariant &extra)>;

    static constexpr int kRedirectLimit = 5;

    AppRouter(AuthService &auth, ScreenBuilder build, QObject *parent = nullptr);

    // The nine routes, in order.
    static const QList<Route> &routes();
    // The name of the route whose pattern matches `location`; none when no route does.
    static std::optional<QString> match(const QString &location);

    // The view the routed screens are shown in.
    PageNavigator *view() const { return m_view; }
    void setView(PageNavigator *view) { m_view = view; }

    // Replaces what the window shows, after the access rule. The dialogs and sheets of the
    // replaced screens close (plates stay), so a route left from a dialog does not come back to it.
    void go(QString location, QVariant extra = {});
    // Shows a screen over the current one, after the access rule; Escape pops it. The dialogs and
    // sheets open over the current screen step aside while it is up and return when it is popped,
    // then `onClosed` runs. A `go` meanwhile drops both: the screens they belonged to are gone.
    void push(QString location, QVariant extra = {}, std::function<void()> onClosed = {});

    QString location() const { return m_location; }

signals:
    void locationChanged(const QString &location);

private:
    QCoro::Task<> navigate(QString location, QVariant extra, bool replace, std::function<void()> onClosed);
    QWidget *screenFor(const QString &location, const QVariant &extra);

    AuthService &m_auth;
    ScreenBuilder m_build;
    QPointer<PageNavigator> m_view;
    QString m_location;
    // Later navigations win over earlier ones still waiting for the access rule.
    int m_generation = 0;
};
