#pragma once

#include "features/knowledge_base/presentation/bloc/knowledge_state.h"
#include "features/knowledge_base/presentation/widgets/shell/knowledge_shell.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>

class KnowledgeBloc;
class SettingsBloc;
class TagsBloc;

// The knowledge destination: the top-level pages as a card grid or all pages as a graph, with
// the favourites, on the compact shell below 600 logical pixels and the desktop shell otherwise.
// Starts on the view the settings name (the grid while they are not loaded). Failures of the
// pages holder appear once per window as error messages. The state holders must outlive it.
class KnowledgeBasePage final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        KnowledgeBloc &knowledge;
        SettingsBloc &settings;
        TagsBloc &tags;
    };

    KnowledgeBasePage(Dependencies dependencies, std::function<void()> onOpenSettings = {},
                      QWidget *parent = nullptr);

    bool isListView() const { return m_isListView; }
    knowledge::KnowledgeShell *shell() const { return m_shell; }

    void toggleView();
    void openEditor(const KnowledgeItem &item);
    void createEntry();
    void toggleFavorite(const KnowledgeItem &item);
    void reorderItems(const QString &draggedId, const QString &targetId);
    void showFavorites();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    void onKnowledgeState();
    void mountShell();
    void feedShell();

    Dependencies m_deps;
    std::function<void()> m_onOpenSettings;
    bool m_isListView = true;
    QPointer<knowledge::KnowledgeShell> m_shell;
    bool m_shellIsCompact = false;
    KnowledgeState m_lastState;
};
