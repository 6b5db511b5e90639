/*
 * Paints the mark buttons by hand in a single widget and turns a left click into a signal, without
 * touching any marks itself. The owner pushes in the active marks and the block's corner;
 * painting, hover, tooltips and clicks then share `buttonRect` and `buttonAt`, so they agree on
 * where a button is. The widget is larger than the visible bar, because the shadow is painted
 * inside it. Shortcuts are only looked up here and not handled.
 */
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"

#include "app/theme/app_shadows.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/shortcut_key.h"

#include <QHelpEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <array>

namespace {
constexpr double kIcon = 18;
// The bar is dark in every look, like a tooltip.
const QColor kPanel = QColor::fromRgba(0xFF2A2A2A);
const QColor kActiveFill = QColor::fromRgba(0x3DFFFFFF);
const QColor kBorder = QColor::fromRgba(0x1FFFFFFF);
// A button's index is its position in this array, in `kIcons`, in `kShortcuts` and in the names of
// `toolTipFor`. The four have to be reordered or extended together, along with `kButtonCount`.
constexpr std::array<TextMarkType, 6> kTypes{TextMarkType::bold,          TextMarkType::italic,
                                             TextMarkType::strikethrough, TextMarkType::underline,
                                             TextMarkType::code,          TextMarkType::link};
constexpr std::array<AppIcon, 6> kIcons{EditorIcons::kBold,          EditorIcons::kItalic,
                                        EditorIcons::kStrikethrough, EditorIcons::kUnderline,
                                        EditorIcons::kCodeRound,     EditorIcons::kLink};
constexpr std::array<QKeyCombination, 6> kShortcuts{
    Qt::CTRL | Qt::Key_B, Qt::CTRL | Qt::Key_I, Qt::CTRL | Qt::SHIFT | Qt::Key_S,
    Qt::CTRL | Qt::Key_U, Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_K};
} // namespace

QKeyCombination FormattingToolbar::shortcut(TextMarkType type) {
    for (size_t i = 0; i < kTypes.size(); ++i) {
        if (kTypes[i] == type) return kShortcuts[i];
    }
    // A type without a button gets an empty combination.
    return {};
}

std::optional<TextMarkType> FormattingToolbar::markForKeys(const QKeyEvent &event) {
    // The keypad flag is dropped so that it cannot spoil a match. The other modifiers must match
    // exactly: Ctrl+Shift+S is strikethrough, while Ctrl+S is no mark.
    const QKeyCombination pressed(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(ShortcutKey::of(event)));
    for (size_t i = 0; i < kShortcuts.size(); ++i) {
        if (kShortcuts[i] == pressed) return kTypes[i];
    }
    return std::nullopt;
}

QString FormattingToolbar::toolTipFor(int index) const {
    if (index < 0 || index >= kButtonCount) return {};
    const auto texts = l10n();
    const std::array<QString, 6> names{texts->formatBold(),          texts->formatItalic(),
                                       texts->formatStrikethrough(), texts->formatUnderline(),
                                       texts->formatCode(),          texts->formatLink()};
    return texts->withShortcut(names[size_t(index)],
                               QKeySequence(kShortcuts[size_t(index)]).toString(QKeySequence::NativeText));
}

FormattingToolbar::FormattingToolbar(QWidget *parent) : OverlayEntry(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, Qt reports moves only while a button is held, and the hover highlight
    // would not follow the pointer.
    setMouseTracking(true);
}

void FormattingToolbar::setMarks(std::set<TextMarkType> active, bool linkActive) {
    m_active = std::move(active);
    m_linkActive = linkActive;
    update();
}

bool FormattingToolbar::isActive(TextMarkType type) const {
    // The link state is kept apart because `FormattingMarks::activeMarks` does not report links.
    return type == TextMarkType::link ? m_linkActive : m_active.contains(type);
}

void FormattingToolbar::setAnchor(QPointF blockTopLeft) {
    m_anchor = blockTopLeft;
    place();
}

QRect FormattingToolbar::placement(QSize) const {
    // As wide and as tall as its buttons.
    const QSizeF panel(px(kButton * kButtonCount), px(kButton));
    const double room = shadowRoom();
    // The widget starts one shadow margin up and left of the panel, so the panel itself lands on
    // the anchor's x. At a scale of 1 an anchor of (100, 200) gives a widget at (84, 138) of 224
    // by 64, with the panel at (100, 154) of 192 by 32.
    return QRectF(m_anchor + QPointF(-room, -px(kAboveBlock) - room), panel + QSizeF(2 * room, 2 * room))
        .toAlignedRect();
}

QRectF FormattingToolbar::panelRect() const {
    const double room = shadowRoom();
    return QRectF(room, room, px(kButton * kButtonCount), px(kButton));
}

QRegion FormattingToolbar::hitRegion() const {
    // The shadow margin is left out, so the region is the visible bar alone.
    return QRegion(panelRect().toAlignedRect());
}

void FormattingToolbar::environmentChanged() {
    place();
    OverlayEntry::environmentChanged();
}

QRectF FormattingToolbar::buttonRect(int index) const {
    const double room = shadowRoom();
    return QRectF(room + index * px(kButton), room, px(kButton), px(kButton));
}

std::optional<int> FormattingToolbar::buttonAt(QPointF point) const {
    for (int i = 0; i < kButtonCount; ++i) {
        // `QRectF::contains` includes the edges, so a point on the border of two buttons goes to
        // the left one.
        if (buttonRect(i).contains(point)) return i;
    }
    return std::nullopt;
}

void FormattingToolbar::paintEvent(QPaintEvent *) {
    const QRectF panel = panelRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = px(12);
    // The offset of 4 and the blur of 12 add up to the 16 of `shadowRoom()`; a larger shadow needs
    // more room there, or the widget's edge cuts it.
    AppShadows::paint(painter, panel, radius, {BoxShadow{QColor(0, 0, 0, 0x40), {0, px(4)}, px(12), 0}});
    QPainterPath shape;
    shape.addRoundedRect(panel, radius, radius);
    painter.fillPath(shape, kPanel);
    painter.setPen(QPen(kBorder, px(1)));
    painter.drawPath(shape);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kButtonCount; ++i) {
        const QRectF box = buttonRect(i);
        const bool active = isActive(kTypes[i]);
        if (active || m_hovered == i) {
            // Active wins over hovered, so pointing at an active button does not change its look.
            painter.setBrush(active ? kActiveFill : QColor(255, 255, 255, 0x1A));
            painter.drawRoundedRect(box.adjusted(px(2), px(2), -px(2), -px(2)), px(8), px(8));
        }
        const QRectF icon(box.center() - QPointF(px(kIcon) / 2, px(kIcon) / 2), QSizeF(px(kIcon), px(kIcon)));
        IconFonts::paint(painter, icon, kIcons[i], active ? QColor(Qt::white) : QColor(255, 255, 255, 179),
                         px(kIcon));
    }
}

bool FormattingToolbar::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const auto index = buttonAt(help->pos())) {
            // Given the button's rectangle, Qt hides the tip once the pointer leaves that button,
            // and the next one can show its own.
            QToolTip::showText(help->globalPos(), toolTipFor(*index), this,
                               buttonRect(*index).toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return OverlayEntry::event(event);
}

void FormattingToolbar::mouseMoveEvent(QMouseEvent *event) {
    const auto index = buttonAt(event->position());
    setCursor(index ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moves within one button cause no repaint.
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void FormattingToolbar::leaveEvent(QEvent *) {
    m_hovered.reset();
    update();
}

void FormattingToolbar::mousePressEvent(QMouseEvent *event) {
    // Accepting the press keeps it from going on to the parent widget. The action itself waits for
    // the release.
    event->accept();
}

void FormattingToolbar::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    const auto index = buttonAt(event->position());
    // The place of the release decides, so dragging off the bar before letting go cancels the
    // click.
    if (!index || event->button() != Qt::LeftButton) return;
    // A link needs an address before it can be set, so it asks for the dialog instead of toggling
    // at once.
    if (kTypes[*index] == TextMarkType::link) {
        emit linkRequested();
    } else {
        emit markToggled(kTypes[*index]);
    }
}
