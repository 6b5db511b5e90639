/*
 * Shows a list of rows in a panel drawn inside this widget, whose own size counts as the window,
 * so clicks beside the panel arrive here too. The first showEvent lays out the rows, takes the
 * keyboard focus and starts the fade-in. Mouse, wheel and keys then work on one shared highlight
 * and scroll offset. Choosing and dismissing both end in finish, which reports the answer at once,
 * while the end of the fade-out removes the menu from its host. Painting, hit testing and
 * scrolling all rely on m_rowTops, which relayout must have filled first.
 */
#include "shared/widgets/overlays/anchored_menu.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "shared/utils/easing.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr double kMinWidth = 170;
constexpr double kPadding = 6;
constexpr double kRowHeight = 34;
constexpr double kRowInset = 6;
constexpr double kRowPadding = 10;
constexpr double kRowRadius = 8;
constexpr double kDividerSpace = 4;
constexpr double kPanelRadius = 12;
constexpr double kIconSize = 16;
constexpr double kIconGap = 8;

QString hoverKey(int row) {
    return QString::number(row);
}

} // namespace

// For example, a 250x200 panel at anchor (700, 500) in an 800x600 window: 950 passes 792, so x
// becomes 700 - 250 = 450, and 700 passes 592, so y becomes 592 - 200 = 392.
QPointF AnchoredMenu::position(QPointF anchor, QSizeF panel, QSizeF window) {
    double x = anchor.x();
    if (anchor.x() + panel.width() > window.width() - kMargin) {
        x = anchor.x() - panel.width();
    }
    double y = anchor.y();
    if (anchor.y() + panel.height() > window.height() - kMargin) {
        y = window.height() - kMargin - panel.height();
    }
    // Flipping to the left can pass the left edge, and this brings it back. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires; a panel larger
    // than the window starts at the margin.
    x = std::clamp(x, kMargin, std::max(kMargin, window.width() - panel.width() - kMargin));
    y = std::clamp(y, kMargin, std::max(kMargin, window.height() - panel.height() - kMargin));
    return {x, y};
}

AnchoredMenu *AnchoredMenu::show(QWidget *context, QPoint globalPosition, QList<Row> rows, Done done) {
    return show(context, globalPosition, std::move(rows), kRowHeight, std::move(done));
}

AnchoredMenu *AnchoredMenu::show(QWidget *context, QPoint globalPosition, QList<Row> rows, double rowHeight,
                                 Done done) {
    OverlayHost *host = OverlayHost::of(context);
    // Without a host nothing opens and `done` is not called; the caller sees only the null result.
    if (!host) {
        return nullptr;
    }
    auto *menu = new AnchoredMenu(context, host->mapFromGlobal(QPointF(globalPosition)), std::move(rows),
                                  rowHeight, std::move(done));
    host->insert(menu);
    return menu;
}

AnchoredMenu::AnchoredMenu(QWidget *context, QPointF anchor, QList<Row> rows, double rowHeight, Done done)
    : m_context(context), m_anchor(anchor), m_rows(std::move(rows)), m_rowHeight(rowHeight),
      m_done(std::move(done)), m_fade(120ms), m_hover(90ms) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    connect(&m_fade, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_hover, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
    // Every row is known from the start, so even the first one the pointer meets fades in.
    for (int i = 0; i < m_rows.size(); ++i)
        m_hover.setTarget(hoverKey(i), false);
    // The end of the fade-in passes through here as well; only a closing menu is removed.
    connect(&m_fade, &AnimationController::finished, this, [this] {
        if (m_closing) {
            if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) {
                host->remove(this);
            }
        }
    });
}

// The curve changes with the direction. Both curves meet at 0 and 1, so a menu that had fully
// appeared starts its exit at full opacity.
double AnchoredMenu::opacity() const {
    const double t = m_fade.value();
    return m_closing ? Easing::kEaseInCubic(t) : Easing::kEaseOutCubic(t);
}

// The last entry of m_rowTops is the bottom of the last row and already contains the top padding,
// so only the bottom padding is added.
double AnchoredMenu::contentHeight() const {
    return m_rowTops.isEmpty() ? px(2 * kPadding) : m_rowTops.last() + px(kPadding);
}

// Stores one top per row plus the end of the last row, measured from the panel's top before
// scrolling. With px(n) equal to n, an option, a divider and an option of 34 give 6, 40, 49 and
// 83, and a content height of 89.
void AnchoredMenu::relayout() {
    m_rowTops.clear();
    double y = px(kPadding);
    for (const Row &row : m_rows) {
        m_rowTops.append(y);
        y += row.divider ? px(2 * kDividerSpace + 1) : px(m_rowHeight);
    }
    m_rowTops.append(y);
    const QSizeF window = size();
    // The panel is 250 wide where the window allows it. At scale 1 a window 200 wide gives 184,
    // and below 186 the minimum of 170 wins over the margins.
    const double width = std::min(px(kMaxWidth), std::max(px(kMinWidth), window.width() - 2 * kMargin));
    const double height = std::min(contentHeight(), std::max(0.0, window.height() - 2 * kMargin));
    m_panel = QRectF(position(m_anchor, {width, height}, window), QSizeF(width, height));
    // A resize can shorten the scroll range, so the old offset is brought back into it.
    m_scroll = std::clamp(m_scroll, 0.0, std::max(0.0, contentHeight() - m_panel.height()));
    update();
}

QRectF AnchoredMenu::rowRect(int index) const {
    if (index < 0 || index >= m_rows.size()) {
        return {};
    }
    // index + 1 is valid for the last row too, thanks to the extra end entry in m_rowTops.
    return QRectF(m_panel.left(), m_panel.top() + m_rowTops[index] - m_scroll, m_panel.width(),
                  m_rowTops[index + 1] - m_rowTops[index]);
}

// Finds the first top beyond the point and steps back one. With tops 6, 40, 49 and 83, y = 45
// stops at 49 and yields row 1. The top padding gives -1 and the bottom padding gives the row
// count, and both mean no row, as do dividers and disabled rows.
std::optional<int> AnchoredMenu::rowAt(QPointF point) const {
    if (!m_panel.contains(point)) {
        return std::nullopt;
    }
    const double y = point.y() - m_panel.top() + m_scroll;
    const auto it = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), y);
    const int index = int(it - m_rowTops.begin()) - 1;
    if (index < 0 || index >= m_rows.size() || m_rows[index].divider || !m_rows[index].enabled) {
        return std::nullopt;
    }
    return index;
}

// The old row fades out while the new one fades in. Moves within the same row return early and
// leave the fades alone.
void AnchoredMenu::setHighlighted(std::optional<int> index) {
    if (index == m_highlighted) {
        return;
    }
    if (m_highlighted) {
        m_hover.setTarget(hoverKey(*m_highlighted), false);
    }
    m_highlighted = index;
    if (index) {
        m_hover.setTarget(hoverKey(*index), true);
    }
    update();
}

void AnchoredMenu::moveHighlight(int step) {
    if (m_rows.isEmpty()) {
        return;
    }
    const int count = int(m_rows.size());
    // The first key moves on from the row that is ticked, as a chooser's list does.
    int index = step > 0 ? -1 : count;
    if (m_highlighted) {
        index = *m_highlighted;
    } else if (auto ticked =
                   std::find_if(m_rows.cbegin(), m_rows.cend(), [](const auto &r) { return r.selected; });
               ticked != m_rows.cend()) {
        index = int(ticked - m_rows.cbegin());
    }
    // Adding count keeps the remainder from going negative: with 4 rows and no start row, Up
    // begins at 4 and reaches (4 - 1 + 4) % 4 = 3, and Down begins at -1 and reaches 0. The loop
    // tries at most count rows, so a list of only dividers and disabled rows ends with the
    // highlight unchanged.
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (!m_rows[index].divider && m_rows[index].enabled) {
            setHighlighted(index);
            ensureVisible(index);
            return;
        }
    }
}

void AnchoredMenu::ensureVisible(int index) {
    const double top = m_rowTops[index];
    const double bottom = m_rowTops[index + 1];
    // Scrolls just far enough, plus the panel padding. In a panel 100 high, a row from 106 to 140
    // gives a scroll of 140 + 6 - 100 = 46 at scale 1, before the clamp.
    if (top - m_scroll < 0) {
        m_scroll = top - px(kPadding);
    } else if (bottom - m_scroll > m_panel.height()) {
        m_scroll = bottom + px(kPadding) - m_panel.height();
    }
    m_scroll = std::clamp(m_scroll, 0.0, std::max(0.0, contentHeight() - m_panel.height()));
    update();
}

void AnchoredMenu::finish(std::optional<int> index) {
    if (m_closing) {
        return;
    }
    // Set before anything below can call back into the menu, so a dismiss() from a focus change or
    // from `done` returns at the check above.
    m_closing = true;
    // While the menu fades out, clicks already go to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade.reverse();
    // Focus goes back before `done` runs, so a callback that moves the focus elsewhere has the
    // last word.
    if (m_focusBefore) {
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    }
    if (m_done && m_context) {
        // The callable lives in a local variable, so it survives the call even if the menu is
        // deleted during it.
        auto done = std::move(m_done);
        done(index);
    }
}

void AnchoredMenu::showEvent(QShowEvent *event) {
    OverlayEntry::showEvent(event);
    if (m_started) {
        return;
    }
    m_started = true;
    relayout();
    // Has to be read before setFocus, which would make the menu itself the focus widget.
    m_focusBefore = QApplication::focusWidget();
    setFocus(Qt::PopupFocusReason);
    m_fade.forward();
}

void AnchoredMenu::resizeEvent(QResizeEvent *event) {
    OverlayEntry::resizeEvent(event);
    relayout();
}

void AnchoredMenu::environmentChanged() {
    relayout();
    OverlayEntry::environmentChanged();
}

void AnchoredMenu::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const auto &c = colors();
    const double radius = px(kPanelRadius);
    AppShadows::paint(painter, m_panel, radius, {BoxShadow{QColor(0, 0, 0, 0x61), {0, px(4)}, px(12), 0}});

    QPainterPath shape;
    shape.addRoundedRect(m_panel, radius, radius);
    painter.fillPath(shape, c.panelSurface);
    painter.save();
    // Keeps partly scrolled rows inside the rounded corners. The restore after the loop lifts the
    // clip before the outline is drawn.
    painter.setClipPath(shape);

    const TextStyle body = theme().text.bodySmall;
    const QFont font = fontFor(body);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (int i = 0; i < m_rows.size(); ++i) {
        const QRectF rect = rowRect(i);
        if (rect.bottom() < m_panel.top() || rect.top() > m_panel.bottom()) {
            continue;
        }
        const Row &row = m_rows[i];
        if (row.divider) {
            painter.fillRect(QRectF(rect.left() + px(kDividerSpace), rect.top() + px(kDividerSpace),
                                    rect.width() - px(2 * kDividerSpace), px(1)),
                             faded(c.border, FadeLevel::half));
            continue;
        }
        const QRectF box = rect.adjusted(px(kRowInset), 0, -px(kRowInset), 0);
        // The fill follows each row's own fade rather than m_highlighted, so two rows can be
        // tinted at once while the highlight moves.
        if (const double hover = m_hover.value(hoverKey(i)); hover > 0) {
            QColor fill = c.hoverFill;
            fill.setAlphaF(fill.alphaF() * float(hover));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(box, px(kRowRadius), px(kRowRadius));
        }
        // left and right close in as the mark and the tick take their room, and the label gets the
        // rest. In a panel 250 wide at scale 1 they start at 16 and 234; a 16-pixel icon moves
        // left to 40 and a tick moves right to 210, which leaves 170 for the label.
        double left = box.left() + px(kRowPadding);
        double right = box.right() - px(kRowPadding);
        if (row.leading) {
            const AnchoredMenuLeading &mark = *row.leading;
            const double size = px(mark.size);
            const QRectF markRect(left, box.center().y() - size / 2, size, size);
            const QColor color = mark.color ? mark.color(c) : c.textSecondary;
            if (mark.shape == AnchoredMenuLeading::Shape::dot) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawEllipse(markRect);
            } else {
                IconFonts::paint(painter, markRect, mark.icon, color, size);
            }
            left += size + px(kIconGap);
        }
        if (row.selected) {
            IconFonts::paint(painter,
                             QRectF(right - px(kIconSize), box.center().y() - px(kIconSize) / 2,
                                    px(kIconSize), px(kIconSize)),
                             AppIcons::kCheckRounded, c.textPrimary, px(kIconSize));
            right -= px(kIconSize + kIconGap);
        }
        // Disabled is tested first, so a disabled destructive row is not drawn in the error
        // colour.
        painter.setPen(!row.enabled ? c.textTertiary : row.destructive ? c.error : c.textPrimary);
        const QRectF textRect(left, box.top(), std::max(0.0, right - left), box.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(row.label, Qt::ElideRight, textRect.width()));
    }
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(c.border, FadeLevel::soft), px(1)));
    const double inset = px(0.5);
    painter.drawRoundedRect(m_panel.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

void AnchoredMenu::mouseMoveEvent(QMouseEvent *event) {
    const auto index = rowAt(event->position());
    setCursor(index ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setHighlighted(index);
}

void AnchoredMenu::leaveEvent(QEvent *) {
    setHighlighted(std::nullopt);
}

void AnchoredMenu::mousePressEvent(QMouseEvent *event) {
    // The barrier swallows the press, so nothing beneath reacts to the click that dismisses.
    m_pressedInside = m_panel.contains(event->position());
    event->accept();
}

void AnchoredMenu::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (!m_panel.contains(event->position())) {
        // A press that began in the panel and slid out does not close the menu. The other way
        // round, a release on a row chooses it wherever the press began.
        if (!m_pressedInside) {
            finish(std::nullopt);
        }
        return;
    }
    if (const auto index = rowAt(event->position())) {
        finish(*index);
    }
}

void AnchoredMenu::wheelEvent(QWheelEvent *event) {
    // Accepted even beside the panel, so the wheel does not scroll what lies beneath.
    event->accept();
    if (!m_panel.contains(event->position())) {
        return;
    }
    // Pixel deltas are used directly when the device gives them. Otherwise one notch of 120 moves
    // two rows, 68 pixels for rows of 34 at scale 1.
    const double step = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * px(m_rowHeight) * 2
                                                     : event->pixelDelta().y();
    m_scroll = std::clamp(m_scroll - step, 0.0, std::max(0.0, contentHeight() - m_panel.height()));
    // The rows have moved under a resting pointer, so the highlighted row is looked up again.
    setHighlighted(rowAt(event->position()));
    update();
}

void AnchoredMenu::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        finish(std::nullopt);
        break;
    case Qt::Key_Down:
        moveHighlight(1);
        break;
    case Qt::Key_Up:
        moveHighlight(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no highlight the key does nothing, yet it is still accepted below and goes no
        // further.
        if (m_highlighted) {
            finish(*m_highlighted);
        }
        break;
    default:
        OverlayEntry::keyPressEvent(event);
        return;
    }
    event->accept();
}
