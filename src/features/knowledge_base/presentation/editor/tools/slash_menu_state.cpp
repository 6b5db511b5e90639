/*
 * Tracks one block's "/" menu from text changes and key presses. The query is stored but the
 * matching list is not: commands() rebuilds and filters it on each call. key() moves the highlight
 * within that list, and after `run` the caller must read chosen() before close(), which clears the
 * query it depends on.
 */
#include "features/knowledge_base/presentation/editor/tools/slash_menu_state.h"

#include <QtGlobal>

#include <algorithm>

SlashMenuState::Change SlashMenuState::textChanged(const QString &text) {
    const auto query = slashQueryOf(text);
    if (query) {
        // An unchanged query leaves the highlight where it is; after dismiss() the menu is closed,
        // so even the same query opens it again.
        if (m_open && *query == m_query) {
            return Change::none;
        }
        m_open = true;
        m_query = *query;
        m_index = 0;
        return Change::opened;
    }
    if (m_open) {
        m_open = false;
        m_query.clear();
        m_index = 0;
        return Change::closed;
    }
    return Change::none;
}

QList<SlashCommand> SlashMenuState::commands() const {
    return filterSlashCommands(buildSlashCommands(m_russian, m_showPageTitle), m_query);
}

std::optional<SlashCommand> SlashMenuState::chosen() const {
    const auto list = commands();
    if (list.isEmpty()) {
        return std::nullopt;
    }
    // setIndex() stores any number, so with 3 matches an index of 7 gives row 2.
    return list[std::clamp(m_index, 0, int(list.size()) - 1)];
}

void SlashMenuState::close() {
    m_open = false;
    m_query.clear();
    m_index = 0;
}

void SlashMenuState::dismiss() {
    m_open = false;
    m_index = 0;
}

SlashMenuState::KeyResult SlashMenuState::key(int key) {
    if (!m_open) {
        return KeyResult::passed;
    }
    if (key == Qt::Key_Escape) {
        dismiss();
        return KeyResult::consumed;
    }
    const int count = int(commands().size());
    if (count == 0) {
        return KeyResult::passed;
    }
    switch (key) {
    case Qt::Key_Down:
        m_index = (m_index + 1) % count;
        return KeyResult::consumed;
    case Qt::Key_Up:
        // Adding count keeps the remainder from going negative: from row 0 of 5, (0 - 1 + 5) % 5
        // gives 4.
        m_index = (m_index - 1 + count) % count;
        return KeyResult::consumed;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return KeyResult::run;
    default:
        return KeyResult::passed;
    }
}
