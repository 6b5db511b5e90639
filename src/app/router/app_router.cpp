/*
 * Turns a location into the screen that fills the window. go and push both queue navigate, which
 * follows the access rule's redirects, builds a screen through the route table and hands it to the
 * navigator view. All navigations share one generation counter, so a newer one ends an older one
 * still waiting for the rule. The view must be set before a queued navigation gets past that rule,
 * or it ends without a screen.
 */
#include "app/router/app_router.h"

#include "app/placeholders/placeholder_page.h"
#include "app/router/access_rule.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QKeyEvent>
#include <QTimer>

#include <functional>

namespace {

// Escape that no one inside a pushed screen took pops it.
class EscapePops final : public QObject {
public:
    // The screen is the filter's parent, so the filter is deleted together with the screen it
    // watches.
    EscapePops(PageNavigator *view, QObject *screen) : QObject(screen), m_view(view) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // The view is held weakly because the screen may outlive it; the key is still consumed
        // then, with nothing to pop.
        if (m_view) m_view->pop();
        return true;
    }

private:
    QPointer<PageNavigator> m_view;
};

} // namespace

AppRouter::AppRouter(AuthService &auth, ScreenBuilder build, QObject *parent)
    : QObject(parent), m_auth(auth), m_build(std::move(build)) {}

const QList<AppRouter::Route> &AppRouter::routes() {
    static const QList<Route> kRoutes{
        {QStringLiteral("/"), QStringLiteral("main")},
        {QStringLiteral("/activities/:id"), QStringLiteral("activity-detail")},
        {QStringLiteral("/tags/:id"), QStringLiteral("tag-detail")},
        {QStringLiteral("/knowledge/:id"), QStringLiteral("knowledge-editor")},
        {QStringLiteral("/settings"), QStringLiteral("settings")},
        {QStringLiteral("/statistics"), QStringLiteral("statistics")},
        {QStringLiteral("/login"), QStringLiteral("login")},
        {QStringLiteral("/register"), QStringLiteral("register")},
        {QStringLiteral("/sync-settings"), QStringLiteral("sync-settings")},
    };
    return kRoutes;
}

// Patterns are tried in table order and need the same number of segments. Empty segments are
// dropped first, so "/tags/7/" splits into "tags" and "7" and gives "tag-detail". A segment
// starting with a colon takes any text, even the literal ":id".
std::optional<QString> AppRouter::match(const QString &location) {
    const QStringList segments = location.split(u'/', Qt::SkipEmptyParts);
    for (const Route &route : routes()) {
        const QStringList pattern = route.path.split(u'/', Qt::SkipEmptyParts);
        if (pattern.size() != segments.size()) continue;
        bool matches = true;
        for (int i = 0; i < pattern.size() && matches; ++i)
            matches = pattern[i].startsWith(u':') ? !segments[i].isEmpty() : pattern[i] == segments[i];
        if (matches) return route.name;
    }
    return std::nullopt;
}

// Started from the event loop, so that a screen may navigate from its own handlers without
// being deleted under them.
void AppRouter::go(QString location, QVariant extra) {
    QTimer::singleShot(0, this, [this, location, extra] { navigate(location, extra, true, {}); });
}

void AppRouter::push(QString location, QVariant extra, std::function<void()> onClosed) {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without an
    // owner.
    QTimer::singleShot(0, this, [this, location, extra, onClosed = std::move(onClosed)] {
        navigate(location, extra, false, onClosed);
    });
}

QCoro::Task<> AppRouter::navigate(QString location, QVariant extra, bool replace,
                                  std::function<void()> onClosed) {
    const int generation = ++m_generation;
    QPointer<AppRouter> alive(this);
    for (int redirects = 0;; ++redirects) {
        const std::optional<QString> redirect = co_await AccessRule::check(m_auth, location);
        // The router may have been deleted during the wait, so alive is tested before
        // m_generation, a member, is read.
        if (!alive || generation != m_generation) co_return;
        if (!redirect) break;
        // Five redirects are followed; a sixth ends the loop with a location that no route
        // matches, so screenFor builds the error screen.
        if (redirects == kRedirectLimit) {
            location = QStringLiteral("/__redirect-limit");
            break;
        }
        location = *redirect;
        // The extra value was meant for the refused location, and the redirect's target must not
        // stay stacked over the screen below, so a push turns into a replacement.
        extra = {};
        replace = true;
    }
    if (!m_view) co_return;
    QWidget *screen = screenFor(location, extra);
    OverlayHost *overlays = OverlayHost::of(m_view);
    if (replace) {
        if (overlays) overlays->dismissScreenEntries();
        m_view->setRoot(screen, RouteSettings{location, extra});
    } else {
        // Kept for the close callback, which restores it as the current location once the pushed
        // screen is gone.
        const QString below = m_location;
        OverlayHost::SteppedAside aside =
            overlays ? overlays->stepAside(m_view->currentPage()) : OverlayHost::SteppedAside{};
        screen->installEventFilter(new EscapePops(m_view, screen));
        m_view->push(screen, RouteSettings{location, extra}, RouteTransition::swipeBack,
                     [this, alive, below, overlays = QPointer<OverlayHost>(overlays), aside,
                      onClosed = std::move(onClosed)](const QVariant &) {
                         if (!alive) return;
                         m_location = below;
                         emit locationChanged(below);
                         if (overlays) overlays->comeBack(aside);
                         if (onClosed) onClosed();
                     });
    }
    m_location = location;
    emit locationChanged(location);
}

QWidget *AppRouter::screenFor(const QString &location, const QVariant &extra) {
    if (const auto name = match(location)) {
        // A builder that returns null for a known route falls through to the same error screen as
        // an unknown location.
        if (QWidget *screen = m_build(*name, extra)) return screen;
    }
    // The standard error screen: what failed, and the way back to the start.
    auto *screen =
        new PlaceholderPage(QStringLiteral("RouteNotFound"), [location](const AppLocalizations &l10n) {
            return l10n.pageNotFound() + QStringLiteral(": ") + location;
        });
    screen->addAction(std::mem_fn(&AppLocalizations::pageNotFoundHome), [this] { go(QStringLiteral("/")); });
    return screen;
}
