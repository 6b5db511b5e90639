/*
 * Paints one option row, or the row that creates an option, and reports what was asked of it
 * through signals. An option row owns two DbGlyphButton children, the dot and the delete control,
 * whose taps are passed on as recolorRequested and deleteRequested; a tap elsewhere emits tapped.
 * The row changes no data itself. labelRect, placeControls and paintEvent each work out positions
 * from the same constants, so a change to one of them has to be carried through the others.
 */
#include "features/knowledge_base/presentation/database/db_option_row.h"

#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_glyph_button.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kAcross = 6;
constexpr double kDown = 8;
constexpr double kDot = 14;
constexpr double kIcon = 16;
constexpr double kGap = 8;
constexpr double kTickGap = 6;
} // namespace

DbOptionRow::DbOptionRow(QString label, QWidget *parent) : KitWidget(parent), m_label(std::move(label)) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_label);
}

DbOptionRow *DbOptionRow::option(const Option &option, QWidget *parent) {
    auto *row = new DbOptionRow(option.label, parent);
    row->m_selected = option.selected;
    // The dot comes before the row's label in Tab order, the delete control after it.
    row->m_dot = DbGlyphButton::dot(option.color, kDot, row);
    row->m_dot->setObjectName(QStringLiteral("dbRecolorOption_") + option.id);
    // The invalid colour makes the button draw its icon in the secondary text colour of the
    // current look.
    row->m_delete = DbGlyphButton::icon(DbIcons::kDeleteOutline, QColor(), kIcon, row);
    row->m_delete->setObjectName(QStringLiteral("dbDeleteOption_") + option.id);
    connect(row->m_dot, &DbGlyphButton::tapped, row, &DbOptionRow::recolorRequested);
    connect(row->m_delete, &DbGlyphButton::tapped, row, &DbOptionRow::deleteRequested);
    return row;
}

DbOptionRow *DbOptionRow::create(const QString &label, QWidget *parent) {
    auto *row = new DbOptionRow(label, parent);
    row->m_creates = true;
    return row;
}

QSize DbOptionRow::sizeHint() const {
    const QFontMetricsF metrics(fontFor(theme().text.bodyMedium));
    const double content = std::max(px(kIcon), metrics.height());
    // One line of text at most, as the label is elided and not wrapped, so the height does not
    // depend on the width. With text 20 high at scale 1 it is 20 + 2 * 8 = 36.
    return QSize(ipx(240), int(std::ceil(content + 2 * px(kDown))));
}

// At scale 1 and 320 wide, an option's label starts at 6 + 14 + 8 = 28 and ends at 320 - 6 - 16 -
// 8 = 290. The tick of a selected row takes 16 + 6 more, which ends it at 268. The create row has
// no controls and uses 6 to 314.
QRectF DbOptionRow::labelRect() const {
    double left = px(kAcross);
    double right = width() - px(kAcross);
    if (!m_creates) {
        left += px(kDot) + px(kGap);
        right -= px(kIcon);
        if (m_selected) right -= px(kIcon) + px(kTickGap);
        right -= px(kGap);
    }
    return QRectF(left, 0, std::max(1.0, right - left), height());
}

void DbOptionRow::environmentChanged() {
    KitWidget::environmentChanged();
    updateGeometry();
    // The glyph places follow the scale, which can change without a resize of the row.
    placeControls();
}

void DbOptionRow::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    placeControls();
}

// The controls' tap areas are centred on their glyphs, which sit in the row's margins.
void DbOptionRow::placeControls() {
    // The create row has neither control; an option row has both, so testing the dot is enough.
    if (!m_dot) return;
    // One size serves both controls, since a glyph button's size hint does not depend on its
    // glyph.
    const QSize area = m_dot->sizeHint();
    const auto centredOn = [&](double glyphLeft, double glyph) {
        const QPointF centre(glyphLeft + glyph / 2, height() / 2.0);
        return QRect(qRound(centre.x() - area.width() / 2.0), qRound(centre.y() - area.height() / 2.0),
                     area.width(), area.height());
    };
    // At scale 1 the 14 px dot starts at 6, so its centre is at 13 and its 24 px tap area runs
    // from 1 to 25. The area is wider than the glyph without moving what is seen.
    m_dot->setGeometry(centredOn(px(kAcross), px(kDot)));
    m_delete->setGeometry(centredOn(width() - px(kAcross) - px(kIcon), px(kIcon)));
}

void DbOptionRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QRectF area(rect());
    if (m_pressed || m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_pressed ? c.pressedHighlight : c.hoverFill);
        painter.drawRoundedRect(area, px(8), px(8));
    }
    if (hasFocus()) {
        painter.setPen(QPen(c.accentBlue, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(px(0.75), px(0.75), -px(0.75), -px(0.75)), px(8), px(8));
    }
    const QFont font = fontFor(theme().text.bodyMedium);
    const QRectF text = labelRect();
    painter.setFont(font);
    painter.setPen(m_creates ? c.accentBlue : c.textPrimary);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, text.width()));
    if (m_selected && !m_creates) {
        // The tick stands left of the delete control. At scale 1 and 320 wide it runs from 276 to
        // 292, 8 after the label's limit of 268 and 6 before the delete icon at 298.
        const double right = width() - px(kAcross) - px(kIcon) - px(kTickGap);
        IconFonts::paint(painter, QRectF(right - px(kIcon), 0, px(kIcon), height()), AppIcons::kCheckRounded,
                         c.accentBlue, px(kIcon));
    }
}

void DbOptionRow::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    KitWidget::enterEvent(event);
}

void DbOptionRow::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    KitWidget::leaveEvent(event);
}

void DbOptionRow::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void DbOptionRow::mouseReleaseEvent(QMouseEvent *event) {
    // Only a left press that began on the row itself sets m_pressed, so a release without one is
    // not a tap.
    if (event->button() != Qt::LeftButton || !m_pressed) return KitWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // Let go on the dot or the delete control, the press was carried onto another control.
    const QPoint released = event->position().toPoint();
    if (rect().contains(released) && !childAt(released)) emit tapped();
}

void DbOptionRow::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) emit tapped();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Unlike taps, steps follow key repeats, so holding an arrow key walks on through the
        // rows. The key is used up even when no onStep is set.
        if (onStep) onStep(this, event->key() == Qt::Key_Down ? 1 : -1);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void DbOptionRow::focusInEvent(QFocusEvent *event) {
    update();
    KitWidget::focusInEvent(event);
}

void DbOptionRow::focusOutEvent(QFocusEvent *event) {
    update();
    KitWidget::focusOutEvent(event);
}
