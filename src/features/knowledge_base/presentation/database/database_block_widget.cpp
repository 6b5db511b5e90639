/*
 * Shows one database block as a title field, a view bar and a body that is a table, board, gallery
 * or timeline. The held block is never altered in place: an edit has the row or schema operations
 * compute a changed block, which `emitChange` hands to the owner without keeping it. The display
 * follows when the owner gives the block back through `setBlock`, which refreshes the title, the
 * snapshot for an open page and the body. Edits name rows and columns by id and look up the index
 * at that moment, since menus, dialogs and page editors answer later, when the block may have
 * changed.
 */
#include "features/knowledge_base/presentation/database/database_block_widget.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/database/database_schema_operations.h"
#include "features/knowledge_base/domain/database/db_date_value.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/database/child_page_actions.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_gallery_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/database_timeline_view.h"
#include "features/knowledge_base/presentation/database/database_view_bar.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_dialog_factory.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/snackbar_utils.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace dbRows = DatabaseRowOperations;
namespace dbSchema = DatabaseSchemaOperations;

namespace {

// Returns a pointer into the row's own values, not a copy, so it must be used while the block
// holding the row is alive. Null means that the column has no entry or that the values are not an
// object.
const Json *storedValue(const DbRow &row, const QString &columnId) {
    if (!row.values().is_object()) return nullptr;
    const auto found = row.values().find(json_text::toUtf8(columnId));
    return found == row.values().end() ? nullptr : &*found;
}

// Accepts both stored forms: the string "a" gives one id, the array ["a", 7] gives "a" and "7", as
// elements that are not strings are written out as JSON. No value, or one of another type, gives
// an empty list.
QStringList selectedOptionIds(const Json *value) {
    QStringList ids;
    if (!value) return ids;
    if (value->is_string()) {
        ids.append(QString::fromStdString(value->get<std::string>()));
    } else if (value->is_array()) {
        for (const auto &element : *value) {
            ids.append(element.is_string() ? QString::fromStdString(element.get<std::string>())
                                           : QString::fromStdString(element.dump()));
        }
    }
    return ids;
}

} // namespace

DatabaseBlockWidget::DatabaseBlockWidget(DatabaseBlockPtr block, Dependencies dependencies, Options options,
                                         OnChanged onChanged, QWidget *parent)
    : KitWidget(parent), m_dependencies(std::move(dependencies)), m_options(std::move(options)),
      m_onChanged(std::move(onChanged)), m_block(std::move(block)) {
    m_texts = DatabaseTexts::of(*l10n());
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, ipx(8), 0, ipx(8));
    m_layout->setSpacing(0);

    m_title = new QLineEdit(m_block->title(), this);
    m_title->setObjectName(QStringLiteral("dbTitle"));
    m_title->setFrame(false);
    m_title->setPlaceholderText(m_texts.titleHint);
    m_title->installEventFilter(this);
    // `textEdited` fires for typing only, not for `setText`, so a title arriving through
    // `setBlock` is not sent back as a new edit.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString &text) { emitChange(dbRows::setTitle(*m_block, text)); });
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        // With the caret before the first character, Enter belongs to the page, if the options
        // give a handler for it. Anywhere else, or without a handler, it just ends the typing.
        if (titleCaretAtStart() && m_options.onEnterAtTitleStart) {
            m_options.onEnterAtTitleStart();
        } else {
            m_title->clearFocus();
        }
    });
    m_layout->addWidget(m_title);
    m_layout->addSpacing(ipx(12));

    m_viewBar = new DatabaseViewBar(m_texts,
                                    {.selectView = [this](const QString &id) { selectView(id); },
                                     .addView = [this](QPoint at) { openAddViewMenu(at); },
                                     .viewSettings = [this](QPoint at) { openViewMenu(at); },
                                     .newRow = [this] { addRow(); }},
                                    this);
    m_layout->addWidget(m_viewBar);
    m_layout->addSpacing(ipx(20));

    // Needs the title and the view bar to exist, as it ends by setting the insets of both.
    applyLook();
    // There is no body yet, so this first call builds it.
    refreshBody();

    // The loaded list drops rows whose pages were deleted; the first look waits a turn, as the
    // block is usually made while the page is still being built.
    KnowledgeBloc &knowledge = m_dependencies.pages.bloc();
    // With `this` as the context, the connection ends with the widget and the captured pointer is
    // not used after it.
    connect(&knowledge, &StateHolder::stateChanged, this,
            [this, &knowledge] { reconcile(knowledge.state()); });
    QPointer self(this);
    QTimer::singleShot(0, this, [this, &knowledge] {
        // A state change may have come before this turn and already led to a pass; then there is
        // nothing left to catch up on.
        if (!m_reconciler.hasReconciled()) reconcile(knowledge.state());
    });
}

DatabaseBlockWidget::~DatabaseBlockWidget() = default;

// Null while the body shows one of the other view types; callers test for that.
DatabaseTableView *DatabaseBlockWidget::tableView() const {
    return qobject_cast<DatabaseTableView *>(m_view);
}

// The return path of every edit made here, and the way in for changes made elsewhere, such as an
// undo. A null block is ignored, so `m_block` stays set for all the methods that dereference it.
void DatabaseBlockWidget::setBlock(DatabaseBlockPtr block) {
    if (!block) return;
    const DatabaseBlockPtr previous = std::exchange(m_block, std::move(block));
    // The field is rewritten only when the title changed and differs from what it shows. After
    // typing "Plan" the block comes back with "Plan", equal to the field, so `setText` is skipped
    // and the caret stays where it was.
    if (m_block->title() != previous->title() && m_block->title() != m_title->text()) {
        m_title->setText(m_block->title());
    }
    // A page opened with its properties shown reads them from the snapshot, so it must follow each
    // new block. When the same block comes back there is nothing new to tell.
    if (m_openRowId && m_snapshot && m_block != previous) m_snapshot->setValue(snapshotFor(*m_openRowId));
    refreshBody();
}

// An empty outcome means that the operation had nothing to change, and the owner is not called.
// `m_block` still holds the old block when this method goes on to call the owner; only `setBlock`
// replaces it.
void DatabaseBlockWidget::emitChange(const DbOutcome &outcome) {
    if (!outcome || !m_onChanged) return;
    m_onChanged(outcome->block, outcome->isStructural);
}

// A selection can also leave the caret at 0. Enter and Backspace should then act on the field and
// the selected text, not on the page, hence the first test.
bool DatabaseBlockWidget::titleCaretAtStart() const {
    return !m_title->hasSelectedText() && m_title->cursorPosition() == 0;
}

// Returning true keeps the key from the field. Backspace is taken only when a handler is set and
// there is nothing before the caret to delete, so ordinary deleting still reaches the field;
// Escape is used up by leaving it.
bool DatabaseBlockWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_title && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace && m_options.onBackspaceAtTitleStart && titleCaretAtStart()) {
            m_options.onBackspaceAtTitleStart();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_title->clearFocus();
            return true;
        }
    }
    return KitWidget::eventFilter(watched, event);
}

// Here and in the two handlers below, buttons other than the left one are accepted and stop at the
// block. An ignored mouse event would travel on to the parent widget, the editor, which would
// treat it as its own.
void DatabaseBlockWidget::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) return KitWidget::mousePressEvent(event);
    event->accept();
}

void DatabaseBlockWidget::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) return KitWidget::mouseReleaseEvent(event);
    event->accept();
}

void DatabaseBlockWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) return KitWidget::mouseDoubleClickEvent(event);
    event->accept();
}

// The view bar and the view keep their own copy of the texts, so each is given the new ones.
// `m_view` is one of the four types and the casts to the others give null. Names already written
// into the block stay in the language they were made in; later additions use the new one.
void DatabaseBlockWidget::retranslate() {
    m_texts = DatabaseTexts::of(*l10n());
    m_title->setPlaceholderText(m_texts.titleHint);
    m_viewBar->setTexts(m_texts);
    if (auto *table = tableView()) table->setTexts(m_texts);
    if (auto *board = qobject_cast<DatabaseBoardView *>(m_view)) board->setTexts(m_texts);
    if (auto *gallery = qobject_cast<DatabaseGalleryView *>(m_view)) gallery->setTexts(m_texts);
    if (auto *timeline = qobject_cast<DatabaseTimelineView *>(m_view)) timeline->setTexts(m_texts);
}

// The body is refreshed as well as the look, because the window's size class decides whether the
// table is inset.
void DatabaseBlockWidget::environmentChanged() {
    KitWidget::environmentChanged();
    applyLook();
    refreshBody();
}

void DatabaseBlockWidget::applyLook() {
    // A font sized in points reports a pixel size of -1; the style sheet below then falls back to
    // 22 scaled pixels.
    QFont font = fontFor(theme().text.headlineSmall.withSize(22).withWeight(700));
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::Text, colors().textPrimary);
    palette.setColor(QPalette::PlaceholderText, colors().textSecondary);
    palette.setColor(QPalette::Base, Qt::transparent);
    m_title->setPalette(palette);
    // Borderless: the title reads as a heading, not as a form field. The scope's style sheet sets
    // the fields' font size, so the heading's size goes in here too.
    m_title->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; font-size: %1px; "
                       "font-weight: 700; }")
            .arg(font.pixelSize() > 0 ? font.pixelSize() : ipx(22)));
    applyInsets();
}

// Called on every resize of the surrounding row, so an unchanged inset must return early or each
// resize would refresh the whole body. The refresh is needed for a new value because the body's
// margin and the table's gutter derive from it.
void DatabaseBlockWidget::setLeftInset(double inset) {
    if (inset == m_options.leftInset) return;
    m_options.leftInset = inset;
    applyInsets();
    refreshBody();
}

// Only a board may use the room to the right of the text column; the surrounding row asks this
// before granting any.
bool DatabaseBlockWidget::runsPastColumn() const {
    return m_block->activeView().type() == DbViewType::board;
}

// Takes logical pixels; the caller has already divided by the scale. The body needs no refresh, as
// only the title and the bar have to make up for the wider row.
void DatabaseBlockWidget::setRoomPastColumn(double logical) {
    if (logical == m_roomPastColumn) return;
    m_roomPastColumn = logical;
    applyInsets();
}

// The extra room becomes a right margin, so title and bar end at the text column while a board
// below runs past it. The title takes scaled pixels, the view bar logical ones. The body's inset
// is not set here but in `refreshBody`.
void DatabaseBlockWidget::applyInsets() {
    const int inset = ipx(m_options.leftInset);
    m_title->setTextMargins(inset, 0, ipx(m_roomPastColumn), 0);
    m_viewBar->setInset(m_options.leftInset);
    m_viewBar->setTrailingInset(m_roomPastColumn);
}

// Brings bar and body in line with `m_block`. The rebuild has to come first, since everything
// after it works on `m_body` and `m_view`. While the type stays the same the view is kept and only
// given the new block, so switching between two table views reuses one table.
void DatabaseBlockWidget::refreshBody() {
    const DbViewType type = m_block->activeView().type();
    if (m_bodyType != type || !m_body) rebuildBody();
    m_viewBar->setViews(m_block->views(), m_block->activeViewId());
    if (auto *board = qobject_cast<DatabaseBoardView *>(m_view)) board->setBlock(m_block);
    if (auto *gallery = qobject_cast<DatabaseGalleryView *>(m_view)) gallery->setBlock(m_block);
    if (auto *timeline = qobject_cast<DatabaseTimelineView *>(m_view)) timeline->setBlock(m_block);
    // Board, gallery and timeline sit behind the inset; so does the table in compact windows,
    // while wider ones let it draw its row gutter there.
    auto *table = tableView();
    const bool inset = !table || sizeClass() == WindowSizeClass::compact;
    if (auto *row = qobject_cast<QHBoxLayout *>(m_body->layout()))
        row->setContentsMargins(inset ? ipx(m_options.leftInset) : 0, 0, 0, 0);
    if (table) {
        // In logical pixels: an inset of 60 gives a gutter of 60, while a nested block with inset
        // 0 still gets 24.
        table->setGutterWidth(std::max(m_options.leftInset, 24.0));
        table->setBlock(m_block);
    }
}

// Replaces the body by a view of the active type. Whatever the old view kept to itself is lost, so
// this runs only when the type changes or no body exists.
void DatabaseBlockWidget::rebuildBody() {
    if (m_body) {
        m_layout->removeWidget(m_body);
        // Hidden at once so that old and new body are not seen together, but destroyed only back
        // in the event loop, so that a handler of the old view still on the stack can finish.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
        m_view = nullptr;
    }
    // Remembered so that `refreshBody` can tell a change of type from a change of content.
    m_bodyType = m_block->activeView().type();
    m_body = new QWidget(this);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    switch (*m_bodyType) {
    case DbViewType::board:
        m_view = makeBoard();
        break;
    case DbViewType::gallery:
        m_view = makeGallery();
        break;
    case DbViewType::timeline:
        m_view = makeTimeline();
        break;
    case DbViewType::table:
        m_view = makeTable();
        break;
    }
    // The view was made as a child of this widget; under `m_body` it is destroyed together with
    // the body.
    m_view->setParent(m_body);
    row->addWidget(m_view);
    m_layout->addWidget(m_body);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_body->show();
}

// The handlers capture `this` directly, because the table is a descendant of this widget and does
// not outlive it. Menus and dialogs answer later and on their own, so their callbacks hold a
// `QPointer` instead. The same split holds for the other views.
QWidget *DatabaseBlockWidget::makeTable() {
    QPointer self(this);
    auto *table = new DatabaseTableView(
        m_dependencies.clock, m_texts,
        {.openColumnMenu = [this](const QString &id, QPoint at) { openColumnMenu(id, at); },
         .resizeColumn = [this](const QString &id, double delta) { resizeColumn(id, delta); },
         .resizeEnd = [this] { finishResize(); },
         .addColumn = [this] { addColumn(); },
         .addRow = [this] { addRow(); },
         .insertRowBelow =
             [this](const QString &rowId) {
                 // The position is that of the new row: below the row at index 2 it is 3. A row
                 // that is gone adds nothing.
                 if (const auto index = dbRows::indexOfRow(*m_block, rowId)) addRow({.at = *index + 1});
             },
         .renameRow = [this](const QString &rowId, const QString &title) { setRowTitle(rowId, title); },
         .renameFinished = [this](const QString &rowId) { finishRowTitle(rowId); },
         .openRow = [this](const QString &rowId) { openRow(rowId); },
         .deleteRow = [this](const QString &rowId) { deleteRow(rowId); },
         .reorderRow = [this](const QString &rowId, int index) { reorderRow(rowId, index); },
         .cellChanged = [this](const QString &rowId, const QString &columnId,
                               const std::optional<Json> &value) { setCellValue(rowId, columnId, value); },
         .editOptions = [this](const QString &rowId,
                               const QString &columnId) { openOptionsEditor(rowId, columnId); },
         .pickDate = [this](const QString &rowId,
                            const QString &columnId) { openDatePicker(rowId, columnId); },
         .showRowMenu =
             [this](const QString &rowId, QPoint at) {
                 QPointer self(this);
                 AnchoredMenu::show(
                     this, at,
                     {{.label = m_texts.deleteRow, .leading = DbIcons::kDeleteOutline, .destructive = true}},
                     [self, rowId](std::optional<int> chosen) {
                         // Delete is the sole entry, at index 0; closing the menu without a choice
                         // gives none.
                         if (self && chosen == 0) self->deleteRow(rowId);
                     });
             }},
        this);
    table->setPageScroller(m_options.page);
    table->setBlock(m_block);
    return table;
}

QWidget *DatabaseBlockWidget::makeBoard() {
    auto *board = new DatabaseBoardView(
        m_texts,
        {.openRow = [this](const QString &rowId) { openRow(rowId); },
         .renameRow = [this](const QString &rowId, const QString &title) { setRowTitle(rowId, title); },
         .renameFinished = [this](const QString &rowId) { finishRowTitle(rowId); },
         .addCard =
             [this](const std::optional<QString> &optionId) {
                 // Cards are grouped by the first select column. The new row is given that column
                 // and the option of the group it was added to, so that it shows up there; without
                 // a select column no group column is passed.
                 const auto group = m_block->firstSelectColumn();
                 addRow({.groupColumnId = group ? std::optional(group->id()) : std::nullopt,
                         .optionId = optionId});
             },
         .moveCard = [this](const QString &rowId, const std::optional<QString> &optionId,
                            int index) { moveCardToGroup(rowId, optionId, index); },
         .addColumn = [this] { addBoardColumn(); },
         .renameColumn = [this](const QString &optionId,
                                const QString &label) { renameBoardColumn(optionId, label); },
         .deleteColumn = [this](const QString &optionId) { deleteBoardColumn(optionId); }},
        this);
    board->setContentsMargins(0, 0, 0, 0);
    board->setBlock(m_block);
    return board;
}

QWidget *DatabaseBlockWidget::makeGallery() {
    auto *gallery = new DatabaseGalleryView(
        m_dependencies.pages.bloc(), m_dependencies.clock, m_texts,
        {.openRow = [this](const QString &rowId) { openRow(rowId); },
         .addRow = [this] { addRow(); },
         .moveRowOnto = [this](const QString &dragged,
                               const QString &target) { moveRowOnto(dragged, target); }},
        this);
    gallery->setPageScroller(m_options.page);
    gallery->setBlock(m_block);
    return gallery;
}

QWidget *DatabaseBlockWidget::makeTimeline() {
    auto *timeline = new DatabaseTimelineView(
        m_dependencies.pages.bloc(), m_dependencies.settings, m_dependencies.clock, m_texts,
        {.openRow = [this](const QString &rowId) { openRow(rowId); },
         .addRow = [this] { addRow(); },
         .createAt = [this](const QDateTime &at) { addRow({.date = at}); }},
        this);
    timeline->setBlock(m_block);
    return timeline;
}

// Creates the row's page before the row, so that the row is linked from the start. Without an
// owning page the row gets no page. The page is not in the store yet at this point; `reconcile`
// allows for that and does not take it for a deleted one.
void DatabaseBlockWidget::addRow(const NewRow &request) {
    std::optional<QString> pageId;
    if (!m_options.ownerPageId.isEmpty()) {
        pageId = m_dependencies.pages.createChildPage(m_options.ownerPageId, m_texts.untitled).id();
    }
    emitChange(dbRows::addRow(*m_block, {.pageId = pageId,
                                         .at = request.at,
                                         .date = request.date,
                                         .groupColumnId = request.groupColumnId,
                                         .optionId = request.optionId}));
}

// Opens the row's page, making and linking one first if the row has none. When the page closes,
// its title is copied back to the row.
void DatabaseBlockWidget::openRow(const QString &rowId) {
    const auto index = dbRows::indexOfRow(*m_block, rowId);
    if (!index) return;
    // A copy, because `emitChange` below may lead to a new `m_block` while the row is still in
    // use.
    const DbRow row = m_block->rows()[*index];
    std::optional<KnowledgeItem> page;
    QString pageId;
    if (row.pageId() && !row.pageId()->isEmpty()) {
        // The page opens with its own title: the table's copy follows it when the page closes,
        // never the reverse, as the copy may be older (an undo here). A title typed in the table
        // reached the page when its typing ended.
        pageId = *row.pageId();
    } else {
        // A child page needs a parent; without an owning page there is nothing to hang it under,
        // so the user gets a message and nothing opens.
        if (m_options.ownerPageId.isEmpty()) {
            SnackbarUtils::showError(this, m_texts.pleaseEnterTitle);
            return;
        }
        const KnowledgeItem created = m_dependencies.pages.createChildPage(
            m_options.ownerPageId, row.cachedTitle().isEmpty() ? m_texts.untitled : row.cachedTitle());
        pageId = created.id();
        // Handed on to `openChildPage`, as the bloc's list may not show the new page yet.
        page = created;
        // The link goes out before the page opens, so closing the editor without a save does not
        // leave the row without its page.
        emitChange(dbRows::updateRow(*m_block, *index, row.copyWith({.pageId = pageId}), true));
    }
    std::optional<DbPageContext> context;
    // Without a context the page opens as plain text, and neither `m_openRowId` nor the snapshot
    // is touched.
    if (m_block->showPropertiesInPage()) context = pageContextFor(rowId);
    QPointer self(this);
    m_dependencies.pages.openChildPage(
        pageId, page, m_block->pageOpenMode() == DbPageOpenMode::popup, std::move(context),
        [self, rowId](std::optional<KnowledgeItem> returned) {
            if (!self) return;
            // Ends the snapshot updates in `setBlock`; no open page is reading them any more.
            self->m_openRowId.reset();
            if (!returned) return;
            // Rows may have moved or gone while the page was open, so the index is looked up
            // afresh. If the row says "Plan" and the page came back as "Plan B", the row becomes
            // "Plan B"; equal titles send nothing.
            const auto again = dbRows::indexOfRow(*self->m_block, rowId);
            if (!again || self->m_block->rows()[*again].cachedTitle() == returned->title()) return;
            // Changes the row only. Going through `finishRowTitle` would send the page its own
            // title again.
            self->setRowTitle(rowId, returned->title());
        });
}

// Changes just the title kept in the row, so it can run while the user types; the page itself is
// renamed by `finishRowTitle`.
void DatabaseBlockWidget::setRowTitle(const QString &rowId, const QString &title) {
    if (const auto index = dbRows::indexOfRow(*m_block, rowId))
        emitChange(dbRows::setRowTitle(*m_block, *index, title));
}

// Passes the finished title on to the row's page. It reads the title from `m_block`, so the last
// `setRowTitle` must have come back through `setBlock` by then. An empty title is not passed on
// and the page keeps its name; an unchanged one is dropped by `renameChildPage`.
void DatabaseBlockWidget::finishRowTitle(const QString &rowId) {
    const auto index = dbRows::indexOfRow(*m_block, rowId);
    if (!index) return;
    const DbRow &row = m_block->rows()[*index];
    if (row.pageId() && !row.pageId()->isEmpty() && !row.cachedTitle().isEmpty()) {
        m_dependencies.pages.renameChildPage(*row.pageId(), row.cachedTitle());
    }
}

void DatabaseBlockWidget::deleteRow(const QString &rowId) {
    const auto index = dbRows::indexOfRow(*m_block, rowId);
    if (!index) return;
    // Goes before the change to the block: the page id is still at hand here, and the listener set
    // with `setOnDeleted` hears of the page in time to keep it with the undo step of the edit that
    // follows.
    m_dependencies.pages.deleteChildPage(m_block->rows()[*index].pageId());
    emitChange(dbRows::deleteRow(*m_block, *index));
}

void DatabaseBlockWidget::reorderRow(const QString &rowId, int targetIndex) {
    emitChange(dbRows::reorderRow(*m_block, rowId, targetIndex));
}

void DatabaseBlockWidget::moveRowOnto(const QString &draggedId, const QString &targetId) {
    emitChange(dbRows::moveRowOnto(*m_block, draggedId, targetId));
}

void DatabaseBlockWidget::setCellValue(const QString &rowId, const QString &columnId,
                                       const std::optional<Json> &value) {
    const auto row = dbRows::indexOfRow(*m_block, rowId);
    const auto column = dbRows::indexOfColumn(*m_block, columnId);
    // Either may have been deleted while a picker was open; the value is then dropped.
    if (row && column) emitChange(dbRows::setCellValue(*m_block, *row, *column, value));
}

// Returns the new column directly, because `m_block` does not contain it until the owner has
// answered. A page showing the properties can go on with it at once.
std::optional<DbColumn> DatabaseBlockWidget::addColumn() {
    auto added = dbSchema::addColumn(*m_block, m_texts.names);
    emitChange(added.change);
    return added.column;
}

void DatabaseBlockWidget::deleteColumn(const QString &columnId) {
    if (const auto index = dbRows::indexOfColumn(*m_block, columnId))
        emitChange(dbSchema::deleteColumn(*m_block, *index));
}

// The column's own id decides which one is replaced, so the result of a menu lands on the right
// column even if others were added or removed meanwhile.
void DatabaseBlockWidget::updateColumn(const DbColumn &column) {
    if (const auto index = dbRows::indexOfColumn(*m_block, column.id()))
        emitChange(dbSchema::updateColumn(*m_block, *index, column));
}

// Takes a difference, not a final width, and applies it to the block held now. The steps of a drag
// add up only as each changed block comes back through `setBlock`.
void DatabaseBlockWidget::resizeColumn(const QString &columnId, double delta) {
    if (const auto index = dbRows::indexOfColumn(*m_block, columnId))
        emitChange(dbSchema::resizeColumn(*m_block, *index, delta));
}

// Sends the held block as it is, but flagged structural: the widths were already sent step by
// step, and this tells the owner that the drag has ended.
void DatabaseBlockWidget::finishResize() {
    emitChange(DbChange{m_block, true});
}

// Sends the column's definition and the cell's value as one change. An option just created in the
// editor and the cell that names it thus arrive together, and one undo covers both.
void DatabaseBlockWidget::setOptionCell(const QString &rowId, const DbColumn &column,
                                        const std::optional<Json> &value) {
    const auto row = dbRows::indexOfRow(*m_block, rowId);
    const auto index = dbRows::indexOfColumn(*m_block, column.id());
    if (row && index) emitChange(dbSchema::setOptionCell(*m_block, *row, *index, column, value));
}

void DatabaseBlockWidget::openColumnMenu(const QString &columnId, QPoint globalPosition) {
    const auto index = dbRows::indexOfColumn(*m_block, columnId);
    if (!index) return;
    QPointer self(this);
    m_dependencies.dialogs.showColumnMenu(this, globalPosition,
                                          {.column = m_block->columns()[*index],
                                           .isTitleColumn = *index == 0,
                                           .onChanged =
                                               [self](const DbColumn &changed) {
                                                   if (self) self->updateColumn(changed);
                                               },
                                           .onDelete =
                                               [self, columnId] {
                                                   if (self) self->deleteColumn(columnId);
                                               }});
}

void DatabaseBlockWidget::openOptionsEditor(const QString &rowId, const QString &columnId) {
    const auto row = dbRows::indexOfRow(*m_block, rowId);
    const auto column = dbRows::indexOfColumn(*m_block, columnId);
    if (!row || !column) return;
    const DbColumn &col = m_block->columns()[*column];
    const bool multiple = col.type() == DbPropertyType::multiSelect;
    // Ids that no longer name an option are filtered out only for a single choice, just below; a
    // multiple choice passes them on as stored.
    QStringList selected = selectedOptionIds(storedValue(m_block->rows()[*row], columnId));
    if (!multiple) {
        // A single choice that names no option opens with nothing selected.
        if (selected.isEmpty() || !col.optionById(selected.first()))
            selected.clear();
        else
            selected = selected.mid(0, 1);
    }
    QPointer self(this);
    m_dependencies.dialogs.showOptionsEditor(
        this, {.column = col,
               .selectedIds = selected,
               .multiple = multiple,
               .onChanged = [self, rowId, multiple](const DbColumn &changed, const QStringList &ids) {
                   if (!self) return;
                   std::optional<Json> value;
                   // Nothing selected leaves the value unset instead of storing an empty list or
                   // string. Otherwise the form follows the column type: a multiple choice stores
                   // the array ["a", "b"], a single one the string "a".
                   if (!ids.isEmpty()) {
                       if (multiple) {
                           Json list = Json::array();
                           for (const auto &id : ids)
                               list.push_back(json_text::toUtf8(id));
                           value = std::move(list);
                       } else {
                           value = json_text::string(ids.first());
                       }
                   }
                   self->setOptionCell(rowId, changed, value);
               }});
}

void DatabaseBlockWidget::openDatePicker(const QString &rowId, const QString &columnId) {
    const auto row = dbRows::indexOfRow(*m_block, rowId);
    // The column's index is not needed here; the lookup only makes sure that the column still
    // exists before a dialog opens for it.
    if (!row || !dbRows::indexOfColumn(*m_block, columnId)) return;
    // The picker starts from this date and the clock's current day, which `pickerStart` combines
    // into one initial day.
    const auto stored = DbDateValue::calendarDate(storedValue(m_block->rows()[*row], columnId));
    QPointer self(this);
    m_dependencies.dialogs.showDatePicker(
        this, {.initial = DbDateValue::pickerStart(stored, m_dependencies.clock.now().date()),
               .first = DbDateValue::kFirstPickable,
               .last = DbDateValue::kLastPickable,
               .onPicked = [self, rowId, columnId](QDate day) {
                   // Written as text through the same path as other cells, where row and column
                   // are looked up again at the time of picking.
                   if (self)
                       self->setCellValue(rowId, columnId, json_text::string(DbDateValue::toIsoText(day)));
               }});
}

// The texts' names go along, so that what the operation has to name is in the current language.
void DatabaseBlockWidget::addView(DbViewType type) {
    emitChange(dbSchema::addView(*m_block, type, m_texts.names));
}

// The active view is part of the block, so choosing one is an edit like any other. The body
// changes only when the block comes back.
void DatabaseBlockWidget::selectView(const QString &viewId) {
    emitChange(dbSchema::selectView(*m_block, viewId));
}

void DatabaseBlockWidget::renameView(const QString &viewId, const QString &name) {
    emitChange(dbSchema::renameView(*m_block, viewId, name));
}

void DatabaseBlockWidget::duplicateView(const QString &viewId) {
    emitChange(dbSchema::duplicateView(*m_block, viewId));
}

void DatabaseBlockWidget::deleteView(const QString &viewId) {
    emitChange(dbSchema::deleteView(*m_block, viewId));
}

// If this is the active view, the block that comes back has another type and `refreshBody` builds
// a new body.
void DatabaseBlockWidget::changeViewType(const QString &viewId, DbViewType type) {
    emitChange(dbSchema::changeViewType(*m_block, viewId, type, m_texts.names));
}

void DatabaseBlockWidget::setCardPreview(const QString &viewId, bool show) {
    emitChange(dbSchema::setCardPreview(*m_block, viewId, show));
}

// This setting and the one below belong to the block, not to a view, and so hold for all its
// views.
void DatabaseBlockWidget::setPageOpenMode(DbPageOpenMode mode) {
    emitChange(dbSchema::setPageOpenMode(*m_block, mode));
}

void DatabaseBlockWidget::setShowPropertiesInPage(bool show) {
    emitChange(dbSchema::setShowPropertiesInPage(*m_block, show));
}

void DatabaseBlockWidget::openViewMenu(QPoint globalPosition) {
    const DbView view = m_block->activeView();
    // Kept for the callbacks, so that they act on the view the menu was opened for even if another
    // one has become active. Deleting is offered only while there is more than one view, so the
    // block keeps an active one.
    const QString viewId = view.id();
    QPointer self(this);
    m_dependencies.dialogs.showViewMenu(this, globalPosition,
                                        {.view = view,
                                         .canDelete = m_block->views().size() > 1,
                                         .pageOpenMode = m_block->pageOpenMode(),
                                         .showPropertiesInPage = m_block->showPropertiesInPage(),
                                         .onRename =
                                             [self, viewId](const QString &name) {
                                                 if (self) self->renameView(viewId, name);
                                             },
                                         .onLayout =
                                             [self, viewId](DbViewType type) {
                                                 if (self) self->changeViewType(viewId, type);
                                             },
                                         .onPageOpenMode =
                                             [self](DbPageOpenMode mode) {
                                                 if (self) self->setPageOpenMode(mode);
                                             },
                                         .onShowProperties =
                                             [self](bool show) {
                                                 if (self) self->setShowPropertiesInPage(show);
                                             },
                                         .onCardPreview =
                                             [self, viewId](bool show) {
                                                 if (self) self->setCardPreview(viewId, show);
                                             },
                                         .onDuplicate =
                                             [self, viewId] {
                                                 if (self) self->duplicateView(viewId);
                                             },
                                         .onDelete =
                                             [self, viewId] {
                                                 if (self) self->deleteView(viewId);
                                             }});
}

// The new view is added when a type is picked; closing the menu without a pick changes nothing.
void DatabaseBlockWidget::openAddViewMenu(QPoint globalPosition) {
    QPointer self(this);
    m_dependencies.dialogs.showAddViewMenu(this, globalPosition, [self](DbViewType type) {
        if (self) self->addView(type);
    });
}

void DatabaseBlockWidget::addBoardColumn() {
    emitChange(dbSchema::addBoardColumn(*m_block, m_texts.names));
}

// A board column stands for an option of the grouping column, so it is named by the option's id
// and its label is the option's label.
void DatabaseBlockWidget::renameBoardColumn(const QString &optionId, const QString &label) {
    emitChange(dbSchema::renameBoardColumn(*m_block, optionId, label));
}

void DatabaseBlockWidget::deleteBoardColumn(const QString &optionId) {
    emitChange(dbSchema::deleteBoardColumn(*m_block, optionId));
}

void DatabaseBlockWidget::moveCardToGroup(const QString &rowId, const std::optional<QString> &optionId,
                                          int indexInGroup) {
    emitChange(dbSchema::moveCardToGroup(*m_block, rowId, optionId, indexInGroup));
}

// The row stays unset when it is no longer in the block, while the columns are filled in either
// way. A page left open over a deleted row can tell from that.
DbPageSnapshot DatabaseBlockWidget::snapshotFor(const QString &rowId) const {
    DbPageSnapshot snapshot{m_block->columns(), std::nullopt};
    if (const auto index = dbRows::indexOfRow(*m_block, rowId)) snapshot.row = m_block->rows()[*index];
    return snapshot;
}

// Prepares what an open page needs to show and edit the properties of its row. The edits go
// through this widget and the owner, and come back to the page through the snapshot.
DbPageContext DatabaseBlockWidget::pageContextFor(const QString &rowId) {
    // From here until the page closes, `setBlock` renews the snapshot for this row.
    m_openRowId = rowId;
    // Made once and used again for later pages; as a child it lives as long as the widget.
    if (!m_snapshot) m_snapshot = new DbPageSnapshotNotifier(snapshotFor(rowId), this);
    // A reused notifier still holds the row of the page opened before.
    m_snapshot->setValue(snapshotFor(rowId));
    QPointer self(this);
    DbPageContext context;
    context.notifier = m_snapshot;
    context.setValue = [self, rowId](const QString &columnId, const std::optional<Json> &value) {
        if (!self) return;
        // Looked up for each edit: rows may be reordered while the page is open, and a deleted row
        // takes no more values.
        const auto row = dbRows::indexOfRow(*self->m_block, rowId);
        if (!row) return;
        // Not flagged structural, unlike linking a page in `openRow`: only a value inside the row
        // changes.
        self->emitChange(dbRows::updateRow(*self->m_block, *row,
                                           self->m_block->rows()[*row].withValue(columnId, value), false));
    };
    context.setOptionCell = [self, rowId](const DbColumn &column, const std::optional<Json> &value) {
        if (self) self->setOptionCell(rowId, column, value);
    };
    context.updateColumn = [self](const DbColumn &column) {
        if (self) self->updateColumn(column);
    };
    context.deleteColumn = [self](const QString &columnId) {
        if (self) self->deleteColumn(columnId);
    };
    context.addColumn = [self]() -> std::optional<DbColumn> {
        // The page may outlive the block's widget, for instance when the row scrolls out of view;
        // there is no column to return then.
        if (!self) return std::nullopt;
        return self->addColumn();
    };
    return context;
}

// Removes rows whose pages were deleted, in two steps: first what the pass over the loaded list
// settles on its own, then, once the store has answered, what that list leaves open.
void DatabaseBlockWidget::reconcile(const KnowledgeState &state) {
    const auto *loaded = std::get_if<KnowledgeLoaded>(&state);
    // Before the list is loaded every page would seem to be missing.
    if (!loaded) return;
    QSet<QString> listed;
    listed.reserve(loaded->items.size());
    for (const auto &item : loaded->items)
        listed.insert(item.id());
    const auto pass = m_reconciler.reconcile(*m_block, listed);
    emitChange(dbRows::dropRows(*m_block, pass.dropRowIds));
    if (pass.pageIdsToCheck.isEmpty() || !m_dependencies.pageStates) return;
    // Only pages the store holds as deleted go; a page not stored yet is only late.
    auto task = m_dependencies.pageStates(pass.pageIdsToCheck);
    // With `this` as the context, the answer is not delivered once the widget is gone.
    QCoro::connect(std::move(task), this, [this](Result<QHash<QString, PageStoreState>> states) {
        // A failed query says nothing about the pages, so all rows stay.
        if (!states) return;
        // Works on the block held when the answer arrives, which may differ from the one the
        // question was asked for.
        emitChange(dbRows::dropRows(*m_block, DbRowReconciler::rowsWithDeletedPages(*m_block, *states)));
    });
}
