/*
 * Turns key sequences into calls on the tabs cubit. Each sequence gets its own QShortcut on the
 * host widget, and its action runs only if the `acts` predicate answers true at that moment. The
 * active tab is looked up in the cubit's state at each press, so no copy of it is kept here.
 */
#include "app/shell/tabs/tab_keys.h"

#include "app/shell/tabs/tabs_cubit.h"

#include <QShortcut>
#include <QWidget>

TabKeys::TabKeys(QWidget *host, TabsCubit &tabs, std::function<bool()> acts)
    : QObject(host), m_tabs(tabs), m_acts(std::move(acts)) {
    add({newTab()}, [this] { m_tabs.addTab(); });
    add({closeTab()}, [this] { m_tabs.closeTab(m_tabs.state().activeTabId); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        [this] { switchBy(1); });
    // Qt usually reports Shift+Tab as Key_Backtab, so both spellings are bound.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        [this] { switchBy(-1); });
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown)}, [this] { moveBy(1); });
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp)}, [this] { moveBy(-1); });
    add({back()}, [this] { m_tabs.goBack(m_tabs.state().activeTabId); });
    add({forward()}, [this] { m_tabs.goForward(m_tabs.state().activeTabId); });
}

void TabKeys::add(const QList<QKeySequence> &keys, std::function<void()> action) {
    // The cast holds because the constructor hands `host` to QObject as the parent.
    auto *host = static_cast<QWidget *>(parent());
    for (const QKeySequence &sequence : keys) {
        auto *shortcut = new QShortcut(sequence, host);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            if (m_acts && m_acts()) action();
        });
    }
}

void TabKeys::switchBy(int step) {
    const auto &tabs = m_tabs.state().tabs;
    const int count = int(tabs.size());
    for (int i = 0; i < count; ++i) {
        if (tabs[i].id() != m_tabs.state().activeTabId) continue;
        // Adding `count` keeps the index from going negative: with 3 tabs, -1 from tab 0 gives (-1
        // + 3) % 3 = 2.
        m_tabs.switchTab(tabs[((i + step) % count + count) % count].id());
        return;
    }
}

void TabKeys::moveBy(int step) {
    const auto &tabs = m_tabs.state().tabs;
    for (int i = 0; i < int(tabs.size()); ++i) {
        if (tabs[i].id() != m_tabs.state().activeTabId) continue;
        // Tab 1 moving right has `to` 2 and passes 3; moving left it passes 0.
        const int to = i + step;
        if (to < 0 || to >= int(tabs.size())) return;
        // Counted as a drop counts a place: one past the tab it goes after.
        m_tabs.reorderTab(i, step > 0 ? to + 1 : to);
        return;
    }
}
