/*
 * Lays out a database row's columns, except the first, as pairs of label and cell in a grid with
 * an add button below. The notifier's snapshot drives the lines: each change calls follow(), which
 * hides the panel when there is no row, updates the lines in place while the column ids match, and
 * otherwise calls rebuild(). Edits go out through the callbacks of the page context, each tested
 * before use because it may be empty. m_rows must stay parallel to the snapshot's columns without
 * the first, as follow() pairs the two by index.
 */
#include "features/knowledge_base/presentation/database/page_properties_panel.h"

#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_cell.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_dialog_factory.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr double kAddIcon = 16;

// Points into the row's own values, so the row must outlive the result; the callers copy it into
// an optional at once. Null means the key is missing or the values are no JSON object. A key that
// holds JSON null still gives a pointer, so the two cases stay apart.
const Json *cellValue(const DbRow &row, const QString &columnId) {
    if (!row.values().is_object()) return nullptr;
    const auto found = row.values().find(json_text::toUtf8(columnId));
    return found == row.values().end() ? nullptr : &*found;
}

// The 160 px name of a property: its type's icon and its name, cut with an ellipsis.
class PropertyLabel final : public KitWidget {
public:
    PropertyLabel(DbColumn column, std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent), m_column(std::move(column)), m_onTap(std::move(onTap)) {
        // Lets Tab reach the label, without which keyPressEvent() could not open the menu from the
        // keyboard.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    void setColumn(DbColumn column) {
        m_column = std::move(column);
        update();
    }
    QSize sizeHint() const override { return QSize(ipx(160), ipx(34)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const auto &c = colors();
        IconFonts::paint(painter, QRectF(0, 0, px(16), height()), DbIcons::forType(m_column.type()),
                         c.textSecondary, px(16));
        const QFont font = fontFor(theme().text.bodyMedium);
        painter.setFont(font);
        painter.setPen(c.textSecondary);
        // The text starts 8 px after the 16 px icon and ends 4 px before the right edge: a 160 px
        // label at scale 1 leaves 160 - 28 = 132 px for the name.
        const QRectF text(px(24), 0, width() - px(28), height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(font).elidedText(m_column.name(), Qt::ElideRight, text.width()));
        if (hasFocus()) {
            painter.setPen(QPen(c.accentBlue, px(1)));
            painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    // A click opens the menu: pressed and let go over the name.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    // The release reaches this label even when the pointer has left it, since the accepted press
    // grabbed the mouse; the rect test is what lets a user drag away to cancel.
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_onTap)
            return m_onTap();
        // Other keys must go on to the base class, or this label would swallow them.
        KitWidget::keyPressEvent(event);
    }

private:
    DbColumn m_column;
    std::function<void()> m_onTap;
};

} // namespace

PagePropertiesPanel::PagePropertiesPanel(DbPageContext context, DbDialogFactory &dialogs, Clock &clock,
                                         QWidget *parent)
    : KitWidget(parent), m_context(std::move(context)), m_dialogs(dialogs), m_clock(clock) {
    m_grid = new QGridLayout(this);
    // The 20 px at the bottom hold no widget; paintEvent() draws the closing line there.
    m_grid->setContentsMargins(0, 0, 0, ipx(20));
    m_grid->setHorizontalSpacing(ipx(8));
    m_grid->setVerticalSpacing(ipx(2));
    // The cells take all spare width, while the labels keep the fixed width rebuild() gives them.
    m_grid->setColumnStretch(1, 1);
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("dbAddProperty"));
    m_add->setFlat(true);
    m_add->setStyleSheet(QStringLiteral("text-align: left;"));
    // In the grid from the start: a database with only its title column has no property lines,
    // and the button alone must still take its room.
    m_grid->addWidget(m_add, 0, 0, 1, 2, Qt::AlignLeft);
    connect(m_add, &QPushButton::clicked, this, [this] {
        // The menu opens only when addColumn gives a column back; an empty result means there is
        // nothing to edit.
        if (!m_context.addColumn) return;
        // The new column's menu shows every setting.
        if (const auto added = m_context.addColumn()) openColumnMenu(*added);
    });
    retranslate();
    environmentChanged();
    if (m_context.notifier)
        connect(m_context.notifier, &DbPageSnapshotNotifier::changed, this, [this] { follow(); });
    // The signal only tells of later changes, so the first snapshot is read by hand. Without a
    // notifier follow() sees an empty snapshot.
    follow();
}

void PagePropertiesPanel::retranslate() {
    m_add->setText(DatabaseTexts::of(*l10n()).addProperty);
}

void PagePropertiesPanel::environmentChanged() {
    KitWidget::environmentChanged();
    // The plus before the text, in a text button's colour, at the scale and for the screen.
    const int side = ipx(kAddIcon);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in logical ones: a side of 16 at ratio 2
    // gives 32 x 32 pixels, and the icon still fills a 16 x 16 rectangle.
    QPixmap plus(QSize(side, side) * ratio);
    plus.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so it is cleared before the glyph is drawn.
    plus.fill(Qt::transparent);
    QPainter painter(&plus);
    IconFonts::paint(painter, QRectF(0, 0, side, side), AppIcons::kAddRounded,
                     theme().components.textButtonColor, side);
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    m_add->setIconSize(QSize(side, side));
    m_add->setIcon(QIcon(plus));
}

QWidget *PagePropertiesPanel::labelAt(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows[index].label : nullptr;
}

DbCell *PagePropertiesPanel::cellAt(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows[index].cell : nullptr;
}

void PagePropertiesPanel::follow() {
    // A copy, so the row and columns used below stay put while the cells are updated.
    const DbPageSnapshot snapshot = m_context.notifier ? m_context.notifier->value() : DbPageSnapshot{};
    setVisible(snapshot.row.has_value());
    // The old lines stay in m_rows while hidden; if the row returns with the same columns, they
    // are used again.
    if (!snapshot.row) return;
    const QList<DbColumn> columns = snapshot.columns.mid(1);
    bool sameColumns = columns.size() == m_rows.size();
    // The ids are compared in order, so swapping two columns also rebuilds. A new name or type
    // under the same id does not; setColumn() and setCell() carry it over.
    for (int i = 0; sameColumns && i < columns.size(); ++i)
        sameColumns = columns[i].id() == m_rows[i].columnId;
    if (!sameColumns) return rebuild(snapshot);
    // Same properties: update in place, so a value being typed keeps its field.
    for (int i = 0; i < columns.size(); ++i) {
        // The cast holds because rebuild() alone fills m_rows, and always with a PropertyLabel.
        static_cast<PropertyLabel *>(m_rows[i].label)->setColumn(columns[i]);
        const Json *value = cellValue(*snapshot.row, columns[i].id());
        m_rows[i].cell->setCell(columns[i], value ? std::optional<Json>(*value) : std::nullopt);
    }
}

void PagePropertiesPanel::rebuild(const DbPageSnapshot &snapshot) {
    for (const auto &row : m_rows) {
        delete row.label;
        delete row.cell;
    }
    m_rows.clear();
    // The button is taken out and put back below, as its grid row is the number of properties: 3
    // properties fill rows 0 to 2 and the button gets row 3.
    m_grid->removeWidget(m_add);
    const QList<DbColumn> columns = snapshot.columns.mid(1);
    for (int i = 0; i < columns.size(); ++i) {
        const DbColumn column = columns[i];
        auto *label = new PropertyLabel(
            column,
            [this, id = column.id()] {
                if (!m_context.notifier) return;
                // The column is looked up again at the tap, because the one captured at building
                // time may have been renamed since. If its id is gone, no menu opens.
                for (const auto &current : m_context.notifier->value().columns) {
                    if (current.id() == id) return openColumnMenu(current);
                }
            },
            this);
        label->setFixedWidth(ipx(160));
        const Json *value = cellValue(*snapshot.row, column.id());
        // The callbacks hold their own copy of the context, so they don't reach through the panel.
        const auto context = m_context;
        auto *cell = new DbCell(
            column, value ? std::optional<Json>(*value) : std::nullopt, m_dialogs, m_clock,
            [context, id = column.id()](const std::optional<Json> &changed) {
                if (context.setValue) context.setValue(id, changed);
            },
            [context](const DbColumn &changedColumn, const std::optional<Json> &changed) {
                if (context.setOptionCell) context.setOptionCell(changedColumn, changed);
            },
            this);
        m_grid->addWidget(label, i, 0);
        m_grid->addWidget(cell, i, 1);
        m_rows.append({column.id(), label, cell});
    }
    m_grid->addWidget(m_add, int(columns.size()), 0, 1, 2, Qt::AlignLeft);
}

void PagePropertiesPanel::openColumnMenu(const DbColumn &column) {
    const auto context = m_context;
    // The menu is placed from the panel's top left corner, whichever label was tapped. It is never
    // told it has the title column, since the lines leave out the first one.
    m_dialogs.showColumnMenu(this, mapToGlobal(QPoint(0, 0)),
                             {.column = column,
                              .isTitleColumn = false,
                              .onChanged =
                                  [context](const DbColumn &changed) {
                                      if (context.updateColumn) context.updateColumn(changed);
                                  },
                              .onDelete =
                                  [context, id = column.id()] {
                                      if (context.deleteColumn) context.deleteColumn(id);
                                  }});
}

void PagePropertiesPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The hairline that ends the panel, in the middle of its 20 px.
    painter.fillRect(QRectF(0, height() - px(10), width(), 1), colors().border);
}
