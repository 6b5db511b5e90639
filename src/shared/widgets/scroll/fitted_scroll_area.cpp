#include "shared/widgets/scroll/fitted_scroll_area.h"

#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QApplication>
#include <QScrollBar>

FittedScrollArea::FittedScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidgetResizable(true);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    SmoothScrollBehavior::install(this);
    // Tab alone would be brought into view by the area; arrows and clicks that move the keyboard
    // to a row out of sight would not.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { bringIntoView(now); });
}

QSize FittedScrollArea::sizeHint() const {
    const QWidget *content = widget();
    if (!content) return QScrollArea::sizeHint();
    const QSize hint = content->sizeHint();
    const int width = viewport()->width() > 0 ? viewport()->width() : hint.width();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : hint.height();
    const int frame = 2 * frameWidth();
    return QSize(hint.width() + frame, height + frame);
}

QSize FittedScrollArea::minimumSizeHint() const {
    // However little room there is, one line of the content shows and the rest scrolls.
    const int line = fontMetrics().height();
    return QSize(QScrollArea::minimumSizeHint().width(), std::min(sizeHint().height(), 2 * line));
}

void FittedScrollArea::bringIntoView(QWidget *focused) {
    if (!focused || !widget() || !widget()->isAncestorOf(focused)) return;
    ensureWidgetVisible(focused, 0, 0);
}
