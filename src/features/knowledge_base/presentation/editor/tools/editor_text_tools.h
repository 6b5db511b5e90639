#pragma once

#include "features/knowledge_base/presentation/editor/tools/formatting_marks.h"
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"
#include "features/knowledge_base/presentation/editor/tools/slash_menu_state.h"

#include <QObject>
#include <QPointer>

#include <optional>

class KnowledgeBlockEditorView;
class QKeyEvent;
struct LiveTextInfo;

// The "/" menu and the formatting toolbar of the editor's live text block: both follow the live
// text through the view's hooks, float on the window's overlay and never take the focus.
class EditorTextTools final : public QObject {
    Q_OBJECT
public:
    explicit EditorTextTools(KnowledgeBlockEditorView &view);
    ~EditorTextTools() override;

    const SlashMenuState &slashState() const { return m_slash; }
    SlashCommandMenu *slashMenu() const { return m_menu; }
    FormattingToolbar *toolbar() const { return m_toolbar; }
    // Opens the link dialog for the live selection, as the toolbar's link button does.
    void editLink();
    // Toggles a mark over the live selection, as the toolbar's buttons do.
    void toggleMark(TextMarkType type);

protected:
    // The view's language changed: an open menu lists its commands in the new one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    bool key(QKeyEvent *event, const LiveTextInfo &live);
    void changed(const std::optional<LiveTextInfo> &live);
    void syncMenu(const LiveTextInfo &live, bool rebuild);
    void closeMenu();
    void syncToolbar(const LiveTextInfo &live);
    void closeToolbar();
    void run(const SlashCommand &command);
    QPointF anchorOf(const LiveTextInfo &live) const;
    bool russian() const;

    KnowledgeBlockEditorView &m_view;
    SlashMenuState m_slash;
    QPointer<SlashCommandMenu> m_menu;
    QPointer<FormattingToolbar> m_toolbar;
};
