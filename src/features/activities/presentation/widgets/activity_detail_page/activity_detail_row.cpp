/*
 * Lays out, paints and drives a form row that has a desktop and a compact shape, plus the small
 * round button such a row can carry. trailingRect and pillRect work out the space, placeChildren
 * puts the close button and the trailing control there, and paintEvent draws icon, texts and
 * chevron around them, reading back where the children ended up. A change that moves a child
 * therefore has to run placeChildren before the repaint. Presses go through
 * InstantPressedFeedback, and m_keyboardPress tells its tap-down callback whether a key or the
 * mouse began the press.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"

#include "app/theme/fade_level.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Focus policy, press feedback and event filter are set up only when onTap is given, and the close
// button only when onRemove is. Both are decided here once, so setRemovable can't add a button to
// a row made without onRemove.
ActivityDetailRow::ActivityDetailRow(Content content, Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_content(std::move(content)), m_callbacks(std::move(callbacks)) {
    setAttribute(Qt::WA_Hover);
    if (m_callbacks.onTap) {
        setFocusPolicy(Qt::StrongFocus);
        m_feedback = new InstantPressedFeedback(this, InstantPressedFeedback::Options{
                                                          .onTap = m_callbacks.onTap,
                                                          .onTapDown =
                                                              [this](QPointF global) {
                                                                  // A key press reports the row's centre;
                                                                  // pickers want to open below it.
                                                                  if (m_keyboardPress)
                                                                      global =
                                                                          mapToGlobal(QPointF(0, height()));
                                                                  // Cleared once read, so that a later press by mouse
                                                                  // is not reported at the row's corner.
                                                                  m_keyboardPress = false;
                                                                  if (m_callbacks.onTapDown)
                                                                      m_callbacks.onTapDown(global);
                                                              },
                                                          .borderRadius = m_content.desktop ? 8.0 : 12.0,
                                                      });
        // Installed after the feedback's, so it sees each event first.
        installEventFilter(this);
    }
    if (m_callbacks.onRemove) {
        m_remove =
            new ActivityDetailIconButton(ActivityDetailIcons::kClose, 28, 16, m_callbacks.onRemove, this);
        m_remove->setObjectName(QStringLiteral("remove"));
    }
    // The fixed vertical policy holds the row to the height it asks for, while its width takes
    // what the layout gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Deletes the old control before taking the new one; null leaves the row without one, and the
// value is painted again. Both the children's places and the row's height depend on the control,
// hence the two calls at the end.
void ActivityDetailRow::setTrailing(QWidget *trailing) {
    delete m_trailing;
    m_trailing = trailing;
    if (m_trailing) {
        m_trailing->setParent(this);
        // setParent hides a widget, so it has to be shown again explicitly.
        m_trailing->show();
    }
    placeChildren();
    updateGeometry();
}

// Returns unscaled units, which the callers pass through ipx. trailingRect answers in widget
// pixels, so its height is divided by the scale first: at scale 2 a control 96 pixels high gives
// 48 + 8 = 56, which beats the compact minimum of 52. Without the division the scale would count
// twice.
double ActivityDetailRow::rowHeight(int rowWidth) const {
    const double trailingHeight = m_trailing ? trailingRect(rowWidth).height() / scale() + 8 : 0;
    return std::max(m_content.desktop ? 40.0 : 52.0, trailingHeight);
}

QSize ActivityDetailRow::sizeHint() const {
    // The height can depend on the width when the control wraps, so the hint settles on a width
    // first and asks for the height at that width.
    const int width = ipx(m_content.desktop ? 560 : 320);
    return QSize(width, ipx(rowHeight(width)));
}

// Only a wrapping control makes the height follow the width; otherwise layouts can rely on
// sizeHint.
bool ActivityDetailRow::hasHeightForWidth() const {
    return m_trailing && m_trailing->hasHeightForWidth();
}

int ActivityDetailRow::heightForWidth(int width) const {
    return ipx(rowHeight(width));
}

// Needs a trailing control; callers check m_trailing first. At scale 1, a compact row 320 wide
// with its 28 wide close button ends the control at 320 - 12 - 28 - 4 = 276. From the left limit
// of 72 that leaves 204, so a control that hints 240 is narrowed to 204 and starts at 72.
QRect ActivityDetailRow::trailingRect(int rowWidth) const {
    double end = rowWidth - (m_content.desktop ? 0 : px(12));
    if (showsRemove() && !m_content.desktop) end -= m_remove->sizeHint().width() + px(4);
    const QSize hint = m_trailing->sizeHint();
    const double left = m_content.desktop ? px(kLabelColumn) : px(72);
    // In a very narrow row the end can fall left of the limit; the width then stays at 0 instead
    // of turning negative.
    const int width = std::max(0, int(std::min<double>(hint.width(), end - left)));
    // A control that wraps (the colour circles) takes the height its lines need at that width.
    const int height = m_trailing->hasHeightForWidth() ? m_trailing->heightForWidth(width) : hint.height();
    return QRect(int(end - width), 0, width, height);
}

// Empty when no pill is drawn, which placeChildren tests for. The parts summed here have to match
// what paintEvent lays out: at scale 1, a text 50 wide with an icon and a chevron needs 10 + 50 +
// 10 + 22 + 20 = 112.
QRectF ActivityDetailRow::pillRect() const {
    if (!m_content.desktop || !m_content.pill || m_trailing) return {};
    const QFont font = fontFor(theme().text.bodyMedium);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(m_content.value);
    double width = px(10) + textWidth + px(10);
    if (m_content.valueIcon || m_content.leadingDot) width += px(16 + 6);
    if (showsRemove()) width += m_remove->sizeHint().width();
    if (m_content.chevron) width += px(4 + 16);
    const double height = px(30);
    // A long value may fill the space right of the label column but not run into it; paintEvent
    // then elides the text.
    width = std::min(width, std::max(0.0, this->width() - px(kLabelColumn)));
    return QRectF(this->width() - width, (this->height() - height) / 2, width, height);
}

// The chevron's room at the end of the row, ahead of which a compact row's close button stands.
double ActivityDetailRow::chevronRoom() const {
    // 24 for the glyph and 4 for the gap before it. A trailing control takes the chevron's place,
    // so no room is kept then.
    return m_content.chevron && !m_trailing ? px(28) : 0;
}

// Safe to repeat, as it starts from the current width, hints and visibility each time. The close
// button goes first from the right; trailingRect subtracts the same button width and gap on
// compact, so the control ends 4 units before it.
void ActivityDetailRow::placeChildren() {
    const double right = width() - (m_content.desktop ? 0 : px(12));
    double end = right;
    if (showsRemove()) {
        const QSize size = m_remove->sizeHint();
        // On desktop inside the pill, before its chevron; on compact before the chevron.
        if (m_content.desktop) {
            const QRectF pill = pillRect();
            // With the pill's right edge at 560 and a chevron, the button ends at 560 - 10 - 20 =
            // 530, and the chevron is painted from 534 to 550.
            end = pill.isEmpty() ? right : pill.right() - px(10) - (m_content.chevron ? px(20) : 0);
        } else {
            end = right - chevronRoom();
        }
        m_remove->setGeometry(int(end - size.width()), (height() - size.height()) / 2, size.width(),
                              size.height());
        end -= size.width() + px(4);
    }
    if (m_trailing) {
        const QRect trailing = trailingRect(width());
        // trailingRect leaves the top at 0, because rowHeight needs only the size; the centring
        // happens here, where the real height is known.
        m_trailing->setGeometry(trailing.translated(0, (height() - trailing.height()) / 2));
    }
}

void ActivityDetailRow::setLabel(const QString &label) {
    if (m_content.label == label) return;
    m_content.label = label;
    // A repaint is enough, since no measure of the row reads the label.
    update();
}

void ActivityDetailRow::setRemovable(bool removable) {
    // Also returns when the button already is in the wanted state, which saves a layout pass.
    if (!m_remove || showsRemove() == removable) return;
    m_remove->setVisible(removable);
    // On compact the trailing control moves into or out of the button's space, and on desktop the
    // pill changes its width.
    placeChildren();
    update();
}

bool ActivityDetailRow::showsRemove() const {
    // isHidden rather than isVisible: a button in a row that is not on screen yet is not visible
    // but still counts, so sizes asked for before the first show include it.
    return m_remove && !m_remove->isHidden();
}

void ActivityDetailRow::resizeEvent(QResizeEvent *) {
    placeChildren();
}

bool ActivityDetailRow::event(QEvent *event) {
    // A trailing control whose size changed in place (a stepper's unit) is placed again.
    if (event->type() == QEvent::LayoutRequest) placeChildren();
    return KitWidget::event(event);
}

// Scale and theme fonts enter the measures here, so once the base class has handled the change the
// children are placed anew and the layout is asked to fetch the size again.
void ActivityDetailRow::environmentChanged() {
    KitWidget::environmentChanged();
    placeChildren();
    updateGeometry();
}

// Only notes how the press began and passes the event on, so the feedback still gets to handle it.
bool ActivityDetailRow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == this) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) m_keyboardPress = true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            // Drops a mark left by a key press that did not reach the tap-down callback.
            m_keyboardPress = false;
        }
    }
    return KitWidget::eventFilter(watched, event);
}

// The focus ring is part of paintEvent, so both gaining and losing focus need a repaint.
void ActivityDetailRow::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    update();
}

void ActivityDetailRow::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    update();
}

// The desktop branch returns at its end, so what follows it is the compact shape. Where a tint is
// set it wins over the single icon and text colours, but the leading dot keeps its own.
void ActivityDetailRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const AppTextTheme &text = theme().text;
    const QColor primary = m_content.tint.value_or(c.textPrimary);
    const QRectF box = rect();

    if (hasFocus()) {
        painter.setPen(QPen(theme().primary, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        // Pulled in by one pixel so that the ring's stroke is not cut off at the widget's edge.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), px(8), px(8));
    }

    if (m_content.desktop) {
        double x = 0;
        if (m_content.icon) {
            IconFonts::paint(painter, QRectF(x, 0, px(16), box.height()), *m_content.icon,
                             m_content.tint.value_or(m_content.iconColor.value_or(c.textSecondary)), px(16));
            x += px(24);
        }
        painter.setFont(fontFor(text.bodyMedium.withWeight(500)));
        painter.setPen(m_content.tint.value_or(c.textSecondary));
        // With an icon at scale 1 the label gets 188 - 24 - 8 = 156; the last 8 keep it clear of
        // the value.
        const QRectF labelBox(x, 0, px(kLabelColumn) - x - px(8), box.height());
        painter.drawText(
            labelBox, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(painter.font()).elidedText(m_content.label, Qt::ElideRight, labelBox.width()));
        // The control is a child widget and paints itself.
        if (m_trailing) return;
        if (!m_content.pill) {
            painter.setFont(fontFor(text.bodyMedium));
            painter.setPen(primary);
            painter.drawText(QRectF(px(kLabelColumn), 0, box.width() - px(kLabelColumn), box.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, m_content.value);
            return;
        }
        const QRectF pill = pillRect();
        painter.setPen(QPen(c.separator(), 1));
        painter.setBrush(c.popupSurface());
        // The half pixel puts the one pixel border on the pixel grid, and a radius of half the
        // height gives fully round ends.
        painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2, pill.height() / 2);
        double px0 = pill.left() + px(10);
        if (m_content.leadingDot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*m_content.leadingDot);
            painter.drawEllipse(QPointF(px0 + px(8), pill.center().y()), px(5), px(5));
            // A dot takes the same 16 + 6 as an icon, the amount pillRect counts for either.
            px0 += px(22);
        } else if (m_content.valueIcon) {
            IconFonts::paint(painter, QRectF(px0, pill.top(), px(16), pill.height()), *m_content.valueIcon,
                             m_content.tint.value_or(m_content.valueIconColor.value_or(c.textSecondary)),
                             px(16));
            px0 += px(22);
        }
        const double chevronRoom = m_content.chevron ? px(20) : 0;
        // Reads the placed button's width, while pillRect uses its hint; placeChildren keeps the
        // two equal.
        const double removeRoom = showsRemove() ? m_remove->width() : 0;
        painter.setFont(fontFor(text.bodyMedium));
        painter.setPen(primary);
        // In a pill that was not capped this comes out at the text's measured width. With the 112
        // wide example, 112 - 10 - 20 - 32 leaves the 50 of the text.
        const QRectF valueBox(px0, pill.top(), pill.right() - px(10) - chevronRoom - removeRoom - px0,
                              pill.height());
        painter.drawText(
            valueBox, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(painter.font()).elidedText(m_content.value, Qt::ElideRight, valueBox.width()));
        if (m_content.chevron)
            IconFonts::paint(painter,
                             QRectF(pill.right() - px(10) - px(16), pill.top(), px(16), pill.height()),
                             ActivityDetailIcons::kChevron, m_content.tint.value_or(c.textTertiary), px(16));
        return;
    }

    if (m_content.framed) {
        painter.setPen(QPen(c.separator(), 1));
        painter.setBrush(c.popupSurface());
        // A low row limits the radius to half its height.
        const double radius = std::min(px(20), box.height() / 2);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    double x = px(16);
    if (m_content.leadingDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_content.leadingDot);
        painter.drawEllipse(QPointF(x + px(12), box.center().y()), px(6), px(6));
        x += px(36);
    } else if (m_content.icon) {
        const double size = px(m_content.iconSize.value_or(24));
        IconFonts::paint(painter, QRectF(x, 0, size, box.height()), *m_content.icon,
                         m_content.tint.value_or(m_content.iconColor.value_or(c.textSecondary)), size);
        x += size + px(12);
    }
    double end = box.width() - px(16);
    if (m_content.chevron && !m_trailing) {
        IconFonts::paint(painter, QRectF(end - px(24), 0, px(24), box.height()),
                         ActivityDetailIcons::kChevron, m_content.tint.value_or(c.textTertiary), px(24));
        end -= chevronRoom();
    }
    // The children's real positions replace the running end. The control is read last because it
    // stands left of the close button, and so sets the limit when both are there.
    if (showsRemove()) end = m_remove->geometry().left() - px(4);
    if (m_trailing) end = m_trailing->geometry().left() - px(8);
    if (!m_content.value.isEmpty() && !m_trailing) {
        painter.setFont(fontFor(text.bodyMedium));
        painter.setPen(m_content.tint.value_or(c.textSecondary));
        // The value gets at most half of the space between icon and end, so a long one can't push
        // the label out: from x = 52 to end = 276 it may take 112.
        const double width =
            std::min(QFontMetricsF(painter.font()).horizontalAdvance(m_content.value) + 1, (end - x) / 2);
        painter.drawText(QRectF(end - width, 0, width, box.height()), Qt::AlignVCenter | Qt::AlignRight,
                         QFontMetricsF(painter.font()).elidedText(m_content.value, Qt::ElideRight, width));
        end -= width + px(8);
    }
    painter.setFont(fontFor(m_content.boldLabel ? text.bodyLarge.withWeight(600) : text.bodyLarge));
    painter.setPen(primary);
    // Never negative, even when the parts at the end leave the label no space.
    const QRectF labelBox(x, 0, std::max(0.0, end - x), box.height());
    painter.drawText(
        labelBox, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(painter.font()).elidedText(m_content.label, Qt::ElideRight, labelBox.width()));
}

ActivityDetailIconButton::ActivityDetailIconButton(AppIcon icon, double size, double iconSize,
                                                   std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent), m_icon(icon), m_size(size), m_iconSize(iconSize), m_onTap(std::move(onTap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// No colour means the theme's tertiary text colour, looked up at each paint.
void ActivityDetailIconButton::setIconColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

QSize ActivityDetailIconButton::sizeHint() const {
    return QSize(ipx(m_size), ipx(m_size));
}

void ActivityDetailIconButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(theme().primary, px(1.5)));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    IconFonts::paint(painter, rect(), m_icon, m_color.value_or(colors().textTertiary), px(m_iconSize));
}

// Taken here, so the row around never sees the press as its own.
void ActivityDetailIconButton::mousePressEvent(QMouseEvent *event) {
    // Accepting also keeps the mouse with this button until the release, wherever the pointer goes
    // meanwhile.
    event->accept();
}

void ActivityDetailIconButton::mouseReleaseEvent(QMouseEvent *event) {
    // Letting go outside the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
        // The action may delete this button, and m_onTap with it; the local copy keeps the
        // function alive while it runs. Nothing may touch a member after the call.
        auto tap = m_onTap;
        tap();
    }
}

void ActivityDetailIconButton::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_onTap) {
        auto tap = m_onTap;
        tap();
        // The event stays accepted, so Enter on the button does not press the row as well.
        return;
    }
    KitWidget::keyPressEvent(event);
}
