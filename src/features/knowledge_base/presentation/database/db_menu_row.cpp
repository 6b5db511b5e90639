/*
 * Paints one row of a database menu and turns mouse and keyboard input into a signal. The
 * factories fix the kind, and a toggle row also owns an AppSwitch child. A click on the row, Enter
 * or Space ends in activate, which emits toggled for a switch row and tapped for the others.
 * Measuring and painting both take the label's place from labelRect, so the text wraps when drawn
 * at the width it was measured for.
 */
#include "features/knowledge_base/presentation/database/db_menu_row.h"

#include "shared/utils/app_icon.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kAcross = 6;
constexpr double kDown = 8;
constexpr double kIcon = 16;
constexpr double kGap = 8;
} // namespace

DbMenuRow::DbMenuRow(Kind kind, AppIcon icon, QString label, QWidget *parent)
    : KitWidget(parent), m_kind(kind), m_icon(icon), m_label(std::move(label)) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A long label wraps rather than losing its end.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_label);
}

DbMenuRow *DbMenuRow::choice(AppIcon icon, QString label, bool selected, QWidget *parent) {
    auto *row = new DbMenuRow(Kind::choice, icon, std::move(label), parent);
    row->m_selected = selected;
    return row;
}

DbMenuRow *DbMenuRow::action(AppIcon icon, QString label, bool destructive, QWidget *parent) {
    auto *row = new DbMenuRow(Kind::action, icon, std::move(label), parent);
    row->m_destructive = destructive;
    return row;
}

DbMenuRow *DbMenuRow::toggle(AppIcon icon, QString label, bool value, QWidget *parent) {
    auto *row = new DbMenuRow(Kind::toggle, icon, std::move(label), parent);
    row->m_switch = new AppSwitch(row);
    // Set before the callback is attached, so the starting value cannot be reported as a change.
    row->m_switch->setValue(value);
    // The switch keeps the keyboard on the row: one stop per row.
    row->m_switch->setFocusPolicy(Qt::NoFocus);
    row->m_switch->setOnChanged([row](bool on) { emit row->toggled(on); });
    return row;
}

void DbMenuRow::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    update();
}

// False for rows without a switch, whatever their selection.
bool DbMenuRow::value() const {
    return m_switch && m_switch->value();
}

// A choice keeps room for the tick even while it is not selected. The label therefore wraps the
// same way in both states, and setSelected needs only a repaint, not a new layout.
double DbMenuRow::trailingWidth() const {
    if (m_switch) return m_switch->sizeHint().width() + px(kGap);
    return m_kind == Kind::choice ? px(kIcon) + px(kGap) : 0;
}

// At scale 1 a choice row 300 wide has its label from 6 + 16 + 8 = 30 to 300 - 6 - 24 = 270, so
// 240 wide; an action row has no trailing part and reaches 294. The minimum of 1 keeps the
// wrapping width positive in a very narrow row.
QRectF DbMenuRow::labelRect(double rowWidth, double rowHeight) const {
    const double left = px(kAcross) + px(kIcon) + px(kGap);
    const double right = rowWidth - px(kAcross) - trailingWidth();
    return QRectF(left, 0, std::max(1.0, right - left), rowHeight);
}

int DbMenuRow::heightForWidth(int width) const {
    const QFontMetricsF metrics(fontFor(theme().text.bodyMedium));
    // The height of 1e6 stands for no limit, so only the width shapes the wrapped text.
    const QRectF text = labelRect(width, 1e6);
    const double lines =
        metrics.boundingRect(QRectF(0, 0, text.width(), 1e6), Qt::TextWordWrap, m_label).height();
    // The tallest of icon, one text line and the wrapped label; an empty label still gets a full
    // line. At scale 1, a label of two lines that measures 40 gives 40 + 2 * 8 = 56.
    double content = std::max({px(kIcon), metrics.height(), lines});
    if (m_switch) content = std::max(content, double(m_switch->sizeHint().height()));
    // A switch row has no margin down, as the switch brings its own height.
    const double down = m_switch ? 0 : px(kDown);
    return int(std::ceil(content + 2 * down));
}

QSize DbMenuRow::sizeHint() const {
    // The height depends on the width, so the current one is used; before the first layout there
    // is none and 300 stands in.
    return QSize(ipx(240), heightForWidth(width() > 0 ? width() : ipx(300)));
}

void DbMenuRow::environmentChanged() {
    KitWidget::environmentChanged();
    if (m_switch) m_switch->setActiveColor(colors().accentBlue);
    // Margins, icon and font may all have changed size, so the layout has to ask for the height
    // again.
    updateGeometry();
}

void DbMenuRow::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    if (!m_switch) return;
    const QSize hint = m_switch->sizeHint();
    // Ends kAcross before the row's right edge, in the space trailingWidth keeps free of the
    // label, and is centred from top to bottom.
    m_switch->setGeometry(width() - ipx(kAcross) - hint.width(), (height() - hint.height()) / 2, hint.width(),
                          hint.height());
}

void DbMenuRow::paintEvent(QPaintEvent *) {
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
        // The inset is half the 1.5 px stroke, so the ring's outer side meets the row's edge
        // without being cut.
        painter.drawRoundedRect(area.adjusted(px(0.75), px(0.75), -px(0.75), -px(0.75)), px(8), px(8));
    }
    const bool chosen = m_kind == Kind::choice && m_selected;
    // Actions draw their icon like their label; choices and switches mute theirs.
    const QColor iconInk = m_destructive            ? c.error
                           : chosen                 ? c.accentBlue
                           : m_kind == Kind::action ? c.textPrimary
                                                    : c.navIconInactive;
    // The error colour comes first; only action rows can be destructive, so it never competes with
    // the accent of a chosen row.
    const QColor labelInk = m_destructive ? c.error : chosen ? c.accentBlue : c.textPrimary;
    IconFonts::paint(painter, QRectF(px(kAcross), 0, px(kIcon), height()), m_icon, iconInk, px(kIcon));
    if (chosen) {
        const double right = width() - px(kAcross);
        IconFonts::paint(painter, QRectF(right - px(kIcon), 0, px(kIcon), height()), AppIcons::kCheckRounded,
                         c.accentBlue, px(kIcon));
    }
    painter.setFont(fontFor(theme().text.bodyMedium));
    painter.setPen(labelInk);
    painter.drawText(labelRect(width(), height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                     m_label);
}

void DbMenuRow::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    KitWidget::enterEvent(event);
}

void DbMenuRow::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    KitWidget::leaveEvent(event);
}

void DbMenuRow::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void DbMenuRow::mouseReleaseEvent(QMouseEvent *event) {
    // A release counts only when the left press began on this row; m_pressed is cleared before
    // activate, so the row is back to normal when its listeners run.
    if (event->button() != Qt::LeftButton || !m_pressed) return KitWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint())) activate();
}

void DbMenuRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Holding the key acts once, which keeps a switch from flipping back and forth.
        if (!event->isAutoRepeat()) activate();
        return;
    }
    KitWidget::keyPressEvent(event);
}

// The shared end of a click and a key press. A switch row emits toggled with the new value and
// never tapped.
void DbMenuRow::activate() {
    if (m_switch) {
        // The switch reports the change, as a click on the switch itself would.
        const bool next = !m_switch->value();
        m_switch->setValue(next);
        emit toggled(next);
        return;
    }
    emit tapped();
}

void DbMenuRow::focusInEvent(QFocusEvent *event) {
    update();
    KitWidget::focusInEvent(event);
}

void DbMenuRow::focusOutEvent(QFocusEvent *event) {
    update();
    KitWidget::focusOutEvent(event);
}
