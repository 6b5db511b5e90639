#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

class ActivitiesBloc;
class Clock;
class KnowledgeBloc;
class SettingsBloc;
class TabTitleSetter;
class TagDetailShell;
class TagsBloc;

// Everything that carries one tag: its activities and its pages, with the desktop or the compact
// shell by window width. The tag is looked up by id in the tags holder at every state, so the
// heading and the tab's title follow a rename; the value it was opened with stands in once the
// tag is gone. The holders must outlive it.
class TagDetailPage final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        TagsBloc &tags;
        ActivitiesBloc &activities;
        KnowledgeBloc &knowledge;
        Clock &clock;
        SettingsBloc *settings = nullptr;
    };

    TagDetailPage(Dependencies dependencies, Tag tag, QWidget *parent = nullptr);

    // The tag as shown now.
    Tag tag() const;
    TagDetailShell *shell() const;
    TabTitleSetter *titleSetter() const { return m_title; }

    void editTag();
    void createEntry();
    void openEditor(const KnowledgeItem &page);
    void toggleFavorite(const KnowledgeItem &page);
    void showFavorites();
    void reorderItems(const QString &draggedId, const QString &targetId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    bool canGoBack() const;
    void mountShell();
    void feedShell();

    Dependencies m_deps;
    Tag m_opened;
    QWidget *m_holder;
    TabTitleSetter *m_title;
    QPointer<TagDetailShell> m_shell;
    bool m_shellIsCompact = false;
    bool m_builtWithBack = false;
};
