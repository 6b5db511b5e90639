#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QVariant>

class QPainter;

#include <functional>

// The name and arguments a page was pushed with, handed on unchanged to observers.
struct RouteSettings {
    QString name;
    QVariant arguments;
    bool operator==(const RouteSettings &) const = default;
};

// How a pushed page enters and leaves: the fade-and-scale page route (300 ms both ways) or the
// swipe-back route (380 ms in, 280 ms out; it starts no gesture of its own).
enum class RouteTransition { fadeScale, swipeBack, none };

// A stack of opaque pages. A push shows the page over the ones below, which stay alive; a pop
// answers the page's result to whoever pushed it. Transitions are drawn from a snapshot of the
// page, so the live page is never scaled.
class PageNavigator : public KitWidget {
    Q_OBJECT
public:
    using ResultCallback = std::function<void(QVariant result)>;

    explicit PageNavigator(QWidget *parent = nullptr);

    // The page at the bottom, which is never popped.
    void setRoot(QWidget *page, RouteSettings settings = {});
    // The navigator takes the page; `onPopped` gets the result it is popped with.
    void push(QWidget *page, RouteSettings settings = {},
              RouteTransition transition = RouteTransition::fadeScale, ResultCallback onPopped = {});
    // False when only the root is left or the page holds its leaving back.
    bool pop(QVariant result = {});

    QWidget *currentPage() const;
    int depth() const { return int(m_routes.size()); }
    QList<RouteSettings> routes() const;
    // The transition's value while one runs (for tests and the gallery).
    double transitionValue() const { return m_controller.value(); }
    bool isTransitioning() const { return m_transitionPage != nullptr; }
    // Whether `page` is still playing its entrance.
    bool isEntering(const QWidget *page) const { return page && m_transitionPage == page && m_entering; }

    // The nearest navigator enclosing `context`.
    static PageNavigator *of(QWidget *context);
    // Lets a pushed page hold back its own leaving while something must happen first (a change
    // being stored): a pop finds `mayLeave` false and leaves the page where it is, which then
    // pops itself when it may. The guard lives as long as the page.
    static void setLeaveGuard(QWidget *page, std::function<bool()> mayLeave);

signals:
    void pushed(const RouteSettings &settings);
    void popped(const RouteSettings &settings);
    // A push or pop has finished playing; `page` is the one that came in or left.
    void transitionFinished(QWidget *page, bool entering);

protected:
    // A page asked to be seen (`BringIntoViewEvent`) is uncovered: the pages over it are left as
    // Back leaves them, up to one that holds its leaving back.
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Route {
        QPointer<QWidget> page;
        RouteSettings settings;
        RouteTransition transition;
        ResultCallback onPopped;
    };

    void uncover(const QWidget *target);
    void startTransition(QWidget *page, RouteTransition transition, bool entering);
    void finishTransition();
    void paintTransition(QPainter &painter);

    QList<Route> m_routes;
    AnimationController m_controller;
    QWidget *m_layer;
    QPointer<QWidget> m_transitionPage;
    QPixmap m_snapshot;
    bool m_entering = true;
    // A page that has left and is deleted once its exit has played.
    QPointer<QWidget> m_leaving;
};

// Pushes a page in the swipe-back route on the navigator that encloses `context`.
namespace NavigatorTransitions {
void pushFadeScale(QWidget *context, QWidget *page, RouteSettings settings = {},
                   PageNavigator::ResultCallback onPopped = {});
} // namespace NavigatorTransitions
