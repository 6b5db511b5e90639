#pragma once

#include "features/knowledge_base/presentation/editor/tools/keyboard_inset_source.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_ribbon.h"

#include <QObject>
#include <QPointer>

#include <memory>

class KnowledgeBlockEditorView;

// The command ribbon of a narrow editor window: its overlay entry lives while the window is
// narrower than 800 px, and the strip shows on top of an on-screen keyboard while the caret is
// in a block and no block is selected.
class EditorBlockRibbon final : public QObject {
    Q_OBJECT
public:
    // Without a source the input method's keyboard is read.
    explicit EditorBlockRibbon(KnowledgeBlockEditorView &view,
                               std::unique_ptr<KeyboardInsetSource> source = {});
    ~EditorBlockRibbon() override;

    // The overlay entry; null on wide windows. Hidden while the strip is not to be seen.
    SlashCommandRibbon *ribbon() const { return m_ribbon; }
    bool isShown() const;
    double keyboardInset() const { return m_inset; }
    bool isKeyboardClosing() const { return m_closing; }
    void sync();

protected:
    // The view's language changed: a shown strip names its commands in the new one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void insetChanged();
    bool focusInBlocks() const;
    void removeRibbon();

    KnowledgeBlockEditorView &m_view;
    std::unique_ptr<KeyboardInsetSource> m_source;
    QPointer<SlashCommandRibbon> m_ribbon;
    double m_inset = 0;
    bool m_closing = false;
};
