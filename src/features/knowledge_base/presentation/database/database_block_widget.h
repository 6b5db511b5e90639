#pragma once

#include "core/usecases/usecase.h"
#include "features/knowledge_base/domain/database/database_row_operations.h"
#include "features/knowledge_base/domain/database/db_row_reconciler.h"
#include "features/knowledge_base/presentation/bloc/knowledge_state.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"
#include "features/knowledge_base/presentation/database/db_page_context.h"
#include "shared/widgets/kit_widget.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <functional>

class ChildPageActions;
class Clock;
class DatabaseTableView;
class DatabaseViewBar;
class DbDialogFactory;
class QLineEdit;
class QVBoxLayout;
class SettingsBloc;

// A database block inside a page: title, view bar, toolbar and the active view. It never keeps
// a changed block: every operation builds the new block from the one last given by `setBlock`
// and hands it out through `onChanged`, and the editor gives it back. Views and menus name
// rows and columns by id; a report that names a row or column no longer there does nothing.
class DatabaseBlockWidget final : public KitWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(DatabaseBlockPtr block, bool isStructural)>;
    // Whether the store holds each page live, deleted, or not at all.
    using PageStateQuery = std::function<ResultTask<QHash<QString, PageStoreState>>(QStringList pageIds)>;

    struct Dependencies {
        ChildPageActions &pages;
        SettingsBloc *settings = nullptr;
        Clock &clock;
        DbDialogFactory &dialogs;
        PageStateQuery pageStates;
    };
    struct Options {
        // Row pages are made as its children; empty: rows get no page.
        QString ownerPageId;
        double leftInset = 0;
        std::function<void()> onEnterAtTitleStart;
        std::function<void()> onBackspaceAtTitleStart;
        // The page a drag scrolls near its edges; none: the nearest scroll area around the block.
        std::optional<DbPageScroller> page;
    };

    DatabaseBlockWidget(DatabaseBlockPtr block, Dependencies dependencies, Options options,
                        OnChanged onChanged, QWidget *parent = nullptr);
    ~DatabaseBlockWidget() override;

    void setBlock(DatabaseBlockPtr block);
    // The room before the block's parts, logical pixels; the editor changes it with the window.
    void setLeftInset(double inset);
    double leftInset() const { return m_options.leftInset; }
    // A board runs on into the page's margin on the right before it scrolls sideways.
    bool runsPastColumn() const;
    // The room past the page's column the block was given (logical pixels): the active view takes
    // it, the title and the view bar stay out of it.
    void setRoomPastColumn(double logical);
    const DatabaseBlockPtr &block() const { return m_block; }
    const DatabaseTexts &texts() const { return m_texts; }

    struct NewRow {
        std::optional<int> at;
        std::optional<QDateTime> date;
        std::optional<QString> groupColumnId;
        std::optional<QString> optionId;
    };
    void addRow(const NewRow &request = {});
    // Completes when the row's page closes; the row is looked up again by id then.
    void openRow(const QString &rowId);
    void setRowTitle(const QString &rowId, const QString &title);
    // Typing a row title ended: its page takes the title, so every view shows it.
    void finishRowTitle(const QString &rowId);
    void deleteRow(const QString &rowId);
    void reorderRow(const QString &rowId, int targetIndex);
    void moveRowOnto(const QString &draggedId, const QString &targetId);
    void setCellValue(const QString &rowId, const QString &columnId, const std::optional<Json> &value);

    std::optional<DbColumn> addColumn();
    void deleteColumn(const QString &columnId);
    void updateColumn(const DbColumn &column);
    void resizeColumn(const QString &columnId, double delta);
    void finishResize();
    void setOptionCell(const QString &rowId, const DbColumn &column, const std::optional<Json> &value);
    void openColumnMenu(const QString &columnId, QPoint globalPosition);
    void openOptionsEditor(const QString &rowId, const QString &columnId);
    void openDatePicker(const QString &rowId, const QString &columnId);

    void addView(DbViewType type);
    void selectView(const QString &viewId);
    void renameView(const QString &viewId, const QString &name);
    void duplicateView(const QString &viewId);
    void deleteView(const QString &viewId);
    void changeViewType(const QString &viewId, DbViewType type);
    void setCardPreview(const QString &viewId, bool show);
    void setPageOpenMode(DbPageOpenMode mode);
    void setShowPropertiesInPage(bool show);
    void openViewMenu(QPoint globalPosition);
    void openAddViewMenu(QPoint globalPosition);

    void addBoardColumn();
    void renameBoardColumn(const QString &optionId, const QString &label);
    void deleteBoardColumn(const QString &optionId);
    void moveCardToGroup(const QString &rowId, const std::optional<QString> &optionId, int indexInGroup);

    DbPageContext pageContextFor(const QString &rowId);
    void reconcile(const KnowledgeState &state);

    QLineEdit *titleField() const { return m_title; }
    DatabaseViewBar *viewBar() const { return m_viewBar; }
    DatabaseTableView *tableView() const;
    // The active view: a table, board, gallery or timeline.
    QWidget *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A middle or right press anywhere on the block stops here: none of its parts acts on one,
    // and the page beneath must not paste or open its text menu for it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void retranslate() override;
    void environmentChanged() override;

private:
    void emitChange(const DbOutcome &outcome);
    void emitChange(const DbChange &change) { emitChange(DbOutcome(change)); }
    DbPageSnapshot snapshotFor(const QString &rowId) const;
    bool titleCaretAtStart() const;
    void rebuildBody();
    void refreshBody();
    void applyInsets();
    void applyLook();
    QWidget *makeTable();
    QWidget *makeBoard();
    QWidget *makeGallery();
    QWidget *makeTimeline();

    Dependencies m_dependencies;
    Options m_options;
    double m_roomPastColumn = 0;
    OnChanged m_onChanged;
    DatabaseBlockPtr m_block;
    DatabaseTexts m_texts;
    DbRowReconciler m_reconciler;
    QPointer<DbPageSnapshotNotifier> m_snapshot;
    std::optional<QString> m_openRowId;

    QVBoxLayout *m_layout = nullptr;
    QLineEdit *m_title = nullptr;
    DatabaseViewBar *m_viewBar = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_view = nullptr;
    std::optional<DbViewType> m_bodyType;
};
