/*
 * Shows one database value as a widget and turns clicks and keys into edits. Painting, measuring
 * and the date icon's hit test go through a DbCellPainter built afresh for each call from the
 * current theme, scale and locale. A mouse click or a key ends in activate, which picks the edit
 * by column type: a live text field, a dialog from the factory, or a direct toggle. The cell does
 * not store the result of an edit; it reports it through a callback, and m_value changes when the
 * owner calls setCell.
 */
#include "features/knowledge_base/presentation/database/db_cell.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/database/db_date_value.h"
#include "features/knowledge_base/domain/database/db_number_value.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_dialog_factory.h"
#include "features/knowledge_base/presentation/database/db_live_field.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <utility>

DbCell::DbCell(DbColumn column, std::optional<Json> value, DbDialogFactory &dialogs, Clock &clock,
               OnChanged onChanged, OnOptionChanged onOptionChanged, QWidget *parent)
    : KitWidget(parent), m_column(std::move(column)), m_value(std::move(value)), m_dialogs(dialogs),
      m_clock(clock), m_onChanged(std::move(onChanged)), m_onOptionChanged(std::move(onOptionChanged)) {
    // Strong focus lets both a click and Tab reach the cell, which the keyboard handling and the
    // focus frame depend on.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Takes the column and the value together, since the value is read by the column's type. Replacing
// the field's text here does not report a change back, because QLineEdit::setText does not emit
// textEdited.
void DbCell::setCell(DbColumn column, std::optional<Json> value) {
    m_column = std::move(column);
    m_value = std::move(value);
    if (m_editor && !m_editor->hasFocus())
        m_editor->setText(DbCellPainter::plainText(m_column, valuePointer()));
    updateGeometry();
    update();
}

// The height depends on the current width, as multi-select chips wrap; until the cell is wider
// than 200 logical pixels, 200 is used for measuring. At scale 1, two lines of chips take 20 + 4 +
// 20 = 44, plus 8 gives 52; one line gives 28, so the minimum of 34 wins.
QSize DbCell::sizeHint() const {
    const DbCellPainter cells(theme(), scale(), fontFor(theme().text.bodyMedium), l10n()->localeName());
    const double content = cells.contentHeight(m_column, valuePointer(), std::max(width(), ipx(200)));
    return QSize(ipx(200), int(std::max(px(DbCellPainter::kMinRowHeight), content + px(8))));
}

void DbCell::paintEvent(QPaintEvent *) {
    // The live field covers the cell and shows the text itself, so nothing is painted beneath it.
    if (m_editor) return;
    QPainter painter(this);
    const DbCellPainter cells(theme(), scale(), fontFor(theme().text.bodyMedium), l10n()->localeName());
    cells.paint(painter, QRectF(rect()), m_column, valuePointer());
    if (hasFocus()) {
        painter.setPen(QPen(colors().accentBlue, px(1)));
        // The half-pixel inset puts a one-pixel pen wholly inside the widget, where its outer half
        // would otherwise be cut off.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void DbCell::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    m_pressPoint = event->position();
}

void DbCell::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mouseReleaseEvent(event);
    // Taking the press point out also resets it, so a release without its own press does nothing.
    const auto pressed = std::exchange(m_pressPoint, std::nullopt);
    const QPointF released = event->position();
    // A click: the release lands on the cell, and on the date's clear icon only if the press did.
    if (!pressed || !QRectF(rect()).contains(released) || onDateClear(*pressed) != onDateClear(released))
        return;
    activate(*pressed);
}

QRectF DbCell::dateClearRect() const {
    if (m_column.type() != DbPropertyType::date) return {};
    const DbCellPainter cells(theme(), scale(), fontFor(theme().text.bodyMedium), l10n()->localeName());
    return cells.dateClearRect(QRectF(rect()), valuePointer());
}

// Widens the icon by 4 logical pixels on each side as a click target. The emptiness test comes
// first, because widening an empty rect would give a column without a date a live spot around the
// origin.
bool DbCell::onDateClear(QPointF point) const {
    const QRectF clear = dateClearRect();
    return !clear.isEmpty() && clear.adjusted(-px(4), -px(4), px(4), px(4)).contains(point);
}

void DbCell::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // The keyboard has no position, so a point outside the cell stands for it. The date's
        // clear icon sits at the right edge (in a cell 200 wide at scale 1 its target starts at x
        // = 180), so Enter opens the picker instead of clearing.
        activate(QPointF(-1, -1));
        return;
    }
    // Delete reports "no value" for any column type. Without a callback the key goes on to the
    // base class.
    if (event->key() == Qt::Key_Delete && m_onChanged) {
        m_onChanged(std::nullopt);
        return;
    }
    KitWidget::keyPressEvent(event);
}

// The point matters for dates alone, where it tells clearing from picking. Dialog answers may come
// after the cell is gone, so their callbacks hold a QPointer and test it before touching the cell.
void DbCell::activate(QPointF point) {
    switch (m_column.type()) {
    case DbPropertyType::text:
    case DbPropertyType::number:
        beginEdit();
        break;
    case DbPropertyType::select:
    case DbPropertyType::multiSelect: {
        QStringList selected;
        if (m_value && m_value->is_string())
            selected.append(QString::fromStdString(m_value->get<std::string>()));
        if (m_value && m_value->is_array()) {
            for (const auto &id : *m_value) {
                // Ids that are not strings are matched by their JSON text, so the number 7 becomes
                // "7".
                selected.append(id.is_string() ? QString::fromStdString(id.get<std::string>())
                                               : QString::fromStdString(id.dump()));
            }
        }
        const bool multiple = m_column.type() == DbPropertyType::multiSelect;
        // A single choice opens on the one option it names, or on nothing.
        if (!multiple)
            selected = !selected.isEmpty() && m_column.optionById(selected.first()) ? selected.mid(0, 1)
                                                                                    : QStringList();
        QPointer self(this);
        m_dialogs.showOptionsEditor(
            this, {.column = m_column,
                   .selectedIds = selected,
                   .multiple = multiple,
                   .onChanged = [self, multiple](const DbColumn &column, const QStringList &ids) {
                       if (!self || !self->m_onOptionChanged) return;
                       std::optional<Json> value;
                       // An empty selection is reported as no value rather than an empty array or
                       // string. Otherwise a multi-select gives an array, even for one id, and a
                       // single select gives a plain string.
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
                       // The column travels with the value because the editor may have added or
                       // changed options, and the new ids make sense only with them.
                       self->m_onOptionChanged(column, value);
                   }});
        break;
    }
    case DbPropertyType::date: {
        if (onDateClear(point)) {
            if (m_onChanged) m_onChanged(std::nullopt);
            return;
        }
        QPointer self(this);
        m_dialogs.showDatePicker(
            this, {.initial = DbDateValue::pickerStart(DbDateValue::calendarDate(valuePointer()),
                                                       m_clock.now().date()),
                   .first = DbDateValue::kFirstPickable,
                   .last = DbDateValue::kLastPickable,
                   .onPicked = [self](QDate day) {
                       if (self && self->m_onChanged)
                           self->m_onChanged(json_text::string(DbDateValue::toIsoText(day)));
                   }});
        break;
    }
    case DbPropertyType::checkbox: {
        const bool checked = m_value && m_value->is_boolean() && m_value->get<bool>();
        // Unchecked is stored as no value, not as false: true toggles to nothing, and anything
        // else, a missing value included, toggles to true.
        if (m_onChanged) m_onChanged(checked ? std::nullopt : std::optional<Json>(true));
        break;
    }
    }
}

// Opens the live field over the cell, at most one at a time. Each edit by the user is reported at
// once, so ending the edit has nothing left to save.
void DbCell::beginEdit() {
    if (m_editor) return;
    auto *editor =
        DbLiveField::create(this, theme().text.bodyMedium, QString(),
                            m_column.type() == DbPropertyType::number ? Qt::AlignRight | Qt::AlignVCenter
                                                                      : Qt::AlignLeft | Qt::AlignVCenter);
    editor->setText(DbCellPainter::plainText(m_column, valuePointer()));
    DbLiveField::place(editor, rect());
    editor->installEventFilter(this);
    connect(editor, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_onChanged) return;
        if (m_column.type() == DbPropertyType::text) {
            m_onChanged(text.isEmpty() ? std::nullopt : std::optional(json_text::string(text)));
            return;
        }
        const auto parsed = DbNumberValue::parse(text);
        // Text that is not a number is kept in the field but not reported, so the last reported
        // value stands while the user is still typing.
        if (parsed.kind == DbNumberValue::ParseKind::invalid) return;
        m_onChanged(parsed.kind == DbNumberValue::ParseKind::blank ? std::nullopt
                                                                   : std::optional(parsed.number));
    });
    // Set before the field is shown and focused, so that eventFilter already knows it when its
    // first events arrive.
    m_editor = editor;
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
}

void DbCell::endEdit() {
    if (!m_editor) return;
    QLineEdit *editor = m_editor;
    // Cleared before the field is removed, so events raised by the removal cannot end the same
    // edit twice.
    m_editor = nullptr;
    editor->removeEventFilter(this);
    DbLiveField::remove(editor);
    update();
}

bool DbCell::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The three keys end the edit alike. Escape takes nothing back, as the edits were
            // already reported. Focus returns to the cell so that the keyboard can go on from
            // there.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                endEdit();
                setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // The field's own menu takes the keyboard for a while; the edit goes on under it.
            QPointer<QLineEdit> editor = m_editor;
            // Waits for the event loop, so the field is not removed inside its own focus event. By
            // then it may have regained focus, or another field may have taken its place, hence
            // the checks.
            QTimer::singleShot(0, this, [this, editor] {
                if (editor && editor == m_editor && !editor->hasFocus()) endEdit();
            });
        }
    }
    return KitWidget::eventFilter(watched, event);
}
