#pragma once

#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QWidget>

// A page built apart from the window and then put into it hears only that it moved itself: the
// widgets below it measured and coloured themselves for no look and no scale. This tells them all.
inline void announceJoinedSubtree(QWidget *page) {
    for (QWidget *child : page->findChildren<QWidget *>()) {
        QEvent event(UiScope::environmentChangeEvent());
        QApplication::sendEvent(child, &event);
    }
}
