#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/presentation/details/knowledge_details_menu.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <memory>

class AppSwitch;
class KnowledgeDetailsLine;
class QPushButton;
class QScrollArea;
class KnowledgeEditorCubit;
class SelectedTagChips;

// The page details of compact windows: icon, tags, full width, graph visibility and delete, on
// copies taken when the sheet opens. Icon and tag changes go to the editor at once; the two
// switches only when the sheet closes, when all four values are handed over again.
class KnowledgeDetailsContent final : public KitWidget {
    Q_OBJECT
public:
    struct Local {
        QStringList tagIds;
        std::optional<QString> iconName;
        bool fullWidth = false;
        bool hideFromGraph = false;
    };

    KnowledgeDetailsContent(KnowledgeEditorCubit &cubit, KnowledgeDetailsPickers pickers,
                            QWidget *parent = nullptr);

    const Local &local() const { return *m_local; }
    // setTags, setIcon, setFullWidth and setHideFromGraph with the copies, in this order.
    static void applyTo(KnowledgeEditorCubit &cubit, const Local &local);
    std::shared_ptr<Local> sharedLocal() const { return m_local; }

    // The rows' actions, as their taps run them.
    void pickIcon();
    void clearIcon();
    void openTagPicker();
    void removeTag(const QString &tagId);
    void setFullWidth(bool on);
    void setHideFromGraph(bool on);
    void confirmDelete();
    // "Done": hands the values over and closes the sheet.
    void done();

    AppSwitch *fullWidthSwitch() const { return m_fullWidth; }
    AppSwitch *hideFromGraphSwitch() const { return m_hideFromGraph; }
    // The tags row as it reads, e.g. "3 tags selected".
    QString tagsSummary() const;
    // The icon the full width line shows now.
    AppIcon fullWidthIcon() const;
    bool hasClearIconButton() const;
    // As tall as all its rows: the sheet takes the height it needs, up to its limit, and only
    // then do the rows scroll.
    QSize sizeHint() const override;

signals:
    void closeRequested();

protected:
    void retranslate() override;
    void environmentChanged() override;

private:
    void rebuild();
    void scheduleRebuild();
    QList<Tag> knownTags() const;

    QPointer<KnowledgeEditorCubit> m_cubit;
    KnowledgeDetailsPickers m_pickers;
    KnowledgeDetailsTexts m_texts;
    std::shared_ptr<Local> m_local;
    QWidget *m_rows = nullptr;
    QPushButton *m_done = nullptr;
    QScrollArea *m_area = nullptr;
    AppSwitch *m_fullWidth = nullptr;
    AppSwitch *m_hideFromGraph = nullptr;
    QPointer<KnowledgeDetailsLine> m_fullWidthLine;
    bool m_rebuildQueued = false;
};

namespace KnowledgeDetails {
// The sheet over a compact window; every way of closing it hands the four values over.
void showKnowledgeDetailsSheet(QWidget *context, KnowledgeEditorCubit &cubit, KnowledgeDetailsPickers pickers,
                               std::function<void()> closed = {});
} // namespace KnowledgeDetails
