/*
 * Lets the user search, pick, create, recolour and delete the options of a database column. The
 * editor works on its own copies of the column and the selected ids: each edit changes those,
 * hands both to m_report and then rebuilds the rows from them, or closes after a pick when only
 * one option may be chosen. The search text filters the rows and decides whether a create row is
 * offered. As a rebuild replaces every row, the keyboard's place is remembered by option id and
 * part, not by widget.
 */
#include "features/knowledge_base/presentation/database/db_options_editor.h"

#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_glyph_button.h"
#include "features/knowledge_base/presentation/database/db_option_row.h"
#include "shared/widgets/scroll/fitted_scroll_area.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr double kWidth = 320;
constexpr double kSearchGap = 8;
// Parts of a row that can hold the keyboard.
constexpr int kRow = 0;
constexpr int kDot = 1;
constexpr int kDelete = 2;
} // namespace

// m_column here is the database column being edited; the base panel has a private member of the
// same name that is its layout.
DbOptionsEditor::DbOptionsEditor(DatabaseTexts texts, DbDialogFactory::OptionsEditor editor, QWidget *parent)
    : DbDialogPanel(kWidth, parent), m_texts(std::move(texts)), m_column(std::move(editor.column)),
      m_selected(std::move(editor.selectedIds)), m_multiple(editor.multiple),
      m_report(std::move(editor.onChanged)) {
    m_search = field(QString(), m_texts.searchOrAddOption);
    m_search->setObjectName(QStringLiteral("dbOptionSearch"));
    m_search->installEventFilter(this);
    addSpacing(kSearchGap);
    m_list = new QWidget;
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Takes up the spare height below the rows. Rows are inserted by index from 0, so it stays
    // last.
    m_rows->addStretch(1);
    m_area = new FittedScrollArea(m_list, this);
    m_area->setObjectName(QStringLiteral("dbOptionList"));
    add(m_area, 1);
    doneButton(m_texts.done);
    // textEdited answers only to the user's typing, so clearing the field from code in create does
    // not cause a rebuild of its own.
    connect(m_search, &QLineEdit::textEdited, this, [this] { rebuild(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        const QString query = m_search->text().trimmed();
        if (query.isEmpty()) return;
        // Enter only creates: with an exact match (any case) there is nothing to make, and the
        // match is picked by clicking it or reaching it with the keyboard.
        for (const auto &option : m_column.options()) {
            if (option.label().compare(query, Qt::CaseInsensitive) == 0) return;
        }
        create(query);
    });
}

QList<DbOptionRow *> DbOptionsEditor::rows() const {
    QList<DbOptionRow *> shown;
    for (const auto &[id, row] : m_shown)
        shown.append(row);
    return shown;
}

std::optional<DbOptionsEditor::Focus> DbOptionsEditor::focused() const {
    // The window's focus widget is asked for because it is still known while the window is not the
    // active one.
    const QWidget *widget = window()->focusWidget();
    for (const auto &[id, row] : m_shown) {
        // The create row is stored with an empty id, so that is what a Focus on it carries.
        if (widget == row) return Focus{id, kRow};
        if (row->dot() && widget == row->dot()) return Focus{id, kDot};
        if (row->deleteControl() && widget == row->deleteControl()) return Focus{id, kDelete};
    }
    return std::nullopt;
}

void DbOptionsEditor::restore(const std::optional<Focus> &focus) {
    if (!focus) return;
    for (const auto &[id, row] : m_shown) {
        if (id != focus->id) continue;
        QWidget *target = focus->part == kDot      ? static_cast<QWidget *>(row->dot())
                          : focus->part == kDelete ? static_cast<QWidget *>(row->deleteControl())
                                                   : row;
        (target ? target : row)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The option went (deleted, or filtered out): the keyboard goes back to the search field.
    m_search->setFocus(Qt::OtherFocusReason);
}

void DbOptionsEditor::rebuild() {
    // Read before the old rows are hidden, because hiding a focused widget moves the keyboard
    // elsewhere.
    const auto focus = focused();
    // The control that asked for the rebuild is still handling its event: old rows go later.
    for (const auto &[id, row] : std::exchange(m_shown, {})) {
        row->hide();
        // Taken out of the layout at once, not when it is deleted, so that the indexes for the new
        // rows start at 0 again.
        m_rows->removeWidget(row);
        row->deleteLater();
    }
    const QString query = m_search->text().trimmed();
    bool exact = false;
    int at = 0;
    for (const auto &option : m_column.options()) {
        // An empty query keeps every option.
        if (!query.isEmpty() && !option.label().contains(query, Qt::CaseInsensitive)) continue;
        // An exact match also contains the query, so the filter above cannot skip one. With
        // options "Done" and "Doing", "do" shows both and offers to create "do", while "done"
        // shows only "Done" and offers nothing.
        exact |= option.label().compare(query, Qt::CaseInsensitive) == 0;
        const QString id = option.id();
        auto *row = DbOptionRow::option({.id = id,
                                         .label = option.label(),
                                         .color = dbOptionColor(option.colorIndex()),
                                         .selected = m_selected.contains(id)},
                                        m_list);
        row->setObjectName(QStringLiteral("dbOption_") + id);
        // Each lambda holds its own copy of the id and passes it on by reference. It stays valid
        // through the rebuild that follows because the old row is deleted later.
        connect(row, &DbOptionRow::tapped, this, [this, id] { pick(id); });
        connect(row, &DbOptionRow::recolorRequested, this, [this, id] { recolor(id); });
        connect(row, &DbOptionRow::deleteRequested, this, [this, id] { remove(id); });
        row->onStep = [this](DbOptionRow *from, int by) { step(from, by); };
        m_rows->insertWidget(at++, row);
        m_shown.append({id, row});
    }
    if (!query.isEmpty() && !exact) {
        auto *row = DbOptionRow::create(m_texts.createOption(query), m_list);
        row->setObjectName(QStringLiteral("dbCreateOption"));
        connect(row, &DbOptionRow::tapped, this, [this, query] { create(query); });
        row->onStep = [this](DbOptionRow *from, int by) { step(from, by); };
        m_rows->insertWidget(at++, row);
        m_shown.append({QString(), row});
    }
    // Tab walks the rows in the order they are shown, each row's dot before it and its delete
    // control after it, from the search field on to "Done".
    QWidget *previous = m_search;
    for (const auto &[id, row] : m_shown) {
        for (QWidget *stop : {static_cast<QWidget *>(row->dot()), static_cast<QWidget *>(row),
                              static_cast<QWidget *>(row->deleteControl())}) {
            // The create row has no dot and no delete control, so it is a single stop.
            if (!stop) continue;
            setTabOrder(previous, stop);
            previous = stop;
        }
    }
    // The button is found by its object name; under another name it would not be linked after the
    // last row.
    if (auto *done = findChild<QWidget *>(QStringLiteral("dbMenuDone"))) setTabOrder(previous, done);
    m_list->updateGeometry();
    m_area->updateGeometry();
    // Comes last, as it looks for the remembered id among the new rows.
    restore(focus);
}

void DbOptionsEditor::focusRow(DbOptionRow *row, Qt::FocusReason reason) {
    row->setFocus(reason);
    // Scrolls just far enough to show the row, as focus set from code does not do so by itself.
    m_area->ensureWidgetVisible(row, 0, 0);
}

void DbOptionsEditor::step(DbOptionRow *from, int by) {
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].second != from) continue;
        // From the first row, Up gives -1 and leads back to the search field; Down on the last row
        // gives an index past the end and leaves the keyboard where it is.
        const int next = i + by;
        if (next < 0)
            m_search->setFocus(Qt::BacktabFocusReason);
        else if (next < m_shown.size())
            focusRow(m_shown[next].second, by > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool DbOptionsEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && !m_shown.isEmpty()) {
        focusRow(m_shown.first().second, Qt::TabFocusReason);
        // Handled here, so the line edit does not see the key. With no rows shown, Down goes on to
        // it as usual.
        return true;
    }
    return DbDialogPanel::eventFilter(watched, event);
}

void DbOptionsEditor::pick(const QString &id) {
    // With several allowed, a pick adds the option or takes it out again. With one, it replaces
    // the selection, so picking the chosen option keeps it.
    if (m_multiple) {
        if (m_selected.contains(id))
            m_selected.removeAll(id);
        else
            m_selected.append(id);
    } else {
        m_selected = {id};
    }
    // The callback may destroy this editor, so no member is touched afterwards until the pointer
    // has been checked.
    QPointer<DbOptionsEditor> self(this);
    if (m_report) m_report(m_column, m_selected);
    if (!self) return;
    if (!m_multiple) return close();
    rebuild();
}

void DbOptionsEditor::create(const QString &label) {
    // The field empties first, so the list the pick rebuilds shows every option again.
    m_search->clear();
    QList<DbOption> options = m_column.options();
    // The index keeps counting; the palette wraps it.
    const DbOption option(label, std::nullopt, int(options.size()));
    options.append(option);
    m_column = m_column.copyWith({.options = options});
    // The keyboard stays where the name was typed.
    if (QWidget *focus = window()->focusWidget(); focus && m_list->isAncestorOf(focus))
        m_search->setFocus(Qt::OtherFocusReason);
    // No id was given above, so it is read back from the option. The column was updated first, so
    // this one report carries both the new option and its selection.
    pick(option.id());
}

void DbOptionsEditor::recolor(const QString &id) {
    QList<DbOption> options = m_column.options();
    for (auto &option : options) {
        // The option is replaced by one with the same id and label and the next colour index, so
        // selections that name it still hold.
        if (option.id() == id) option = DbOption(option.label(), option.id(), option.colorIndex() + 1);
    }
    m_column = m_column.copyWith({.options = options});
    emitChange();
}

// Cells that still name the option keep their value; they just find no option for it.
void DbOptionsEditor::remove(const QString &id) {
    QList<DbOption> options = m_column.options();
    options.removeIf([&](const DbOption &option) { return option.id() == id; });
    m_column = m_column.copyWith({.options = options});
    // The selection drops the id as well, so the report does not name an option the column no
    // longer has.
    m_selected.removeAll(id);
    // The keyboard moves on to the row that takes the deleted one's place.
    const auto focus = focused();
    std::optional<QString> nextId;
    // Worked out while m_shown still lists the deleted row. With rows A, B and C, deleting B leads
    // to C and deleting C leads to B. The create row, known by its empty id, is passed over for
    // the row before. With no neighbour left, nextId stays empty and the rebuild sends the
    // keyboard to the search field.
    if (focus && focus->id == id) {
        for (int i = 0; i < m_shown.size(); ++i) {
            if (m_shown[i].first != id) continue;
            if (i + 1 < m_shown.size() && !m_shown[i + 1].first.isEmpty())
                nextId = m_shown[i + 1].first;
            else if (i > 0)
                nextId = m_shown[i - 1].first;
        }
    }
    emitChange();
    if (nextId) restore(Focus{*nextId, kDelete});
}

void DbOptionsEditor::emitChange() {
    QPointer<DbOptionsEditor> self(this);
    if (m_report) m_report(m_column, m_selected);
    // The rows are rebuilt only if the editor outlived the callback.
    if (self) rebuild();
}
