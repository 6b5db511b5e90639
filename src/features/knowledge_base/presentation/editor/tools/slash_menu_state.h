#pragma once

#include "features/knowledge_base/presentation/editor/tools/slash_commands.h"

#include <optional>

// Whether the "/" menu of one text block is open, its query and its highlight. The text view
// feeds it every change of its text and every key before the field sees it.
class SlashMenuState {
public:
    enum class Change { none, opened, closed };
    enum class KeyResult { passed, consumed, run };

    explicit SlashMenuState(bool russian = false, bool showPageTitle = false)
        : m_russian(russian), m_showPageTitle(showPageTitle) {}

    void setShowPageTitle(bool show) { m_showPageTitle = show; }
    void setRussian(bool russian) { m_russian = russian; }

    // Opens (or re-opens with a new query) while the text is "/" plus a query on one line.
    Change textChanged(const QString &text);
    // Escape closes and keeps the text; arrows wrap; Enter, keypad Enter and Tab answer `run`
    // with the command in `chosen()`; with no match every other key passes.
    KeyResult key(int key);

    bool isOpen() const { return m_open; }
    const QString &query() const { return m_query; }
    int index() const { return m_index; }
    bool hasQuery() const { return !m_query.trimmed().isEmpty(); }
    QList<SlashCommand> commands() const;
    std::optional<SlashCommand> chosen() const;
    // Running a command closes the menu; the caller then erases the text.
    void close();
    // Closes as Escape does: the query stays, and the next change of the text opens it again.
    void dismiss();
    void setIndex(int index) { m_index = index; }

private:
    bool m_russian;
    bool m_showPageTitle;
    bool m_open = false;
    QString m_query;
    int m_index = 0;
};
