/*
 * Works out a view's Tab order from where its controls lie, and moves the keyboard along it.
 * Nothing is kept between calls: a move collects the stops again, sorts them into lines, finds the
 * place of the focused widget among them and focuses the neighbour.
 */
#include "shared/widgets/reading_order_focus.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace ReadingOrderFocus {

namespace {

struct Stop {
    QWidget *widget;
    QRect rect;
};

// Window coordinates make controls with different parents comparable.
QRect rectIn(const QWidget *widget, const QWidget *root) {
    return QRect(widget->mapTo(root->window(), QPoint()), widget->size());
}

// Lines by their first control's band: a control whose middle lies in it reads along that line.
QList<QWidget *> inReadingOrder(QList<Stop> stops) {
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop &a, const Stop &b) { return a.rect.top() < b.rect.top(); });
    QList<QWidget *> order;
    for (qsizetype first = 0; first < stops.size();) {
        const QRect band = stops[first].rect;
        qsizetype end = first + 1;
        // The band stays that of the line's first control: with top 10 and height 30 its bottom is
        // 39, so a control centred at 35 joins the line and one centred at 45 starts the next. A
        // tall neighbour does not stretch it.
        while (end < stops.size() && stops[end].rect.center().y() <= band.bottom())
            ++end;
        std::stable_sort(stops.begin() + first, stops.begin() + end,
                         [](const Stop &a, const Stop &b) { return a.rect.left() < b.rect.left(); });
        for (qsizetype i = first; i < end; ++i)
            order.append(stops[i].widget);
        first = end;
    }
    return order;
}

// Testing the Tab bit also admits strong and wheel focus, which include it. A widget with a focus
// proxy is left out because focusing it would focus the proxy instead.
bool isStop(const QWidget *widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
           !widget->focusProxy();
}

} // namespace

QList<QWidget *> stops(const QWidget *root) {
    QList<Stop> found;
    for (QWidget *widget : root->findChildren<QWidget *>())
        if (isStop(widget)) found.append({widget, rectIn(widget, root)});
    return inReadingOrder(std::move(found));
}

bool move(const QList<QWidget *> &leading, const QWidget *root, bool next) {
    QList<QWidget *> order;
    for (QWidget *widget : leading)
        if (isStop(widget)) order.append(widget);
    order += stops(root);
    QWidget *focused = QApplication::focusWidget();
    if (order.isEmpty() || !focused) return false;
    // The control itself, else the innermost stop holding it (a field's own editor).
    qsizetype at = order.indexOf(focused);
    // A stop holding the focus is passed over when another stop lies between the two, so the
    // innermost wins.
    for (qsizetype i = 0; i < order.size() && at < 0; ++i)
        if (order[i]->isAncestorOf(focused) && std::none_of(order.cbegin(), order.cend(), [&](QWidget *w) {
                return w != order[i] && order[i]->isAncestorOf(w) && w->isAncestorOf(focused);
            }))
            at = i;
    if (at < 0) {
        if (!root->isAncestorOf(focused)) return false;
        // The keyboard rests on something Tab does not stop at: the walk goes on from where it is.
        const QRect here = rectIn(focused, root);
        const auto after = std::find_if(order.cbegin(), order.cend(), [&](QWidget *widget) {
            return root->isAncestorOf(widget) && rectIn(widget, root).top() > here.top();
        });
        const qsizetype following = after == order.cend() ? order.size() : after - order.cbegin();
        // Set so that the step below lands right. With the focus between stops 1 and 2,
        // `following` is 2: forward starts from 1 and reaches 2, backward starts from 2 and
        // reaches 1.
        at = next ? following - 1 : following;
    }
    const qsizetype count = order.size();
    // Going back adds count - 1 instead of subtracting 1, and the extra count keeps the sum from
    // being negative when `at` is -1, so the remainder is a valid index.
    QWidget *target = order[(at + (next ? 1 : count - 1) + count) % count];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace ReadingOrderFocus
