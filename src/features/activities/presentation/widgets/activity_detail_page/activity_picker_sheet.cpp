/*
 * Draws a list of option cards by hand and reports the index of the chosen one, or -1 for the
 * cancel button. Painting and hit testing share the same rectangle helpers, so what is drawn and
 * what can be clicked stay aligned. Mouse and keyboard choices both run through the press
 * feedback, whose tap callback calls `m_chosen`. The sheet does not close itself; that is left to
 * the callback.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_picker_sheet.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Unscaled sizes: they go through px() wherever they are used. A card and its gap together make a
// step of 64.
constexpr double kTop = 56;
constexpr double kSubtitle = 22;
constexpr double kCard = 56;
constexpr double kGap = 8;
constexpr double kSide = 16;
} // namespace

ActivityPickerSheet::ActivityPickerSheet(QString title, QList<Option> options,
                                         std::function<void(int)> chosen, QWidget *parent)
    : KitWidget(parent), m_title(std::move(title)), m_options(std::move(options)),
      m_chosen(std::move(chosen)),
      m_feedback(new InstantPressedFeedback(InstantPressedFeedback::Options{}, this)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(m_feedback, &InstantPressedFeedback::pressedChanged, this, [this] { update(); });
    // Keyboard focus starts on the selected option; if several are marked selected, the last one
    // wins, and with none it stays at 0.
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].selected) m_focused = i;
}

// Three options with a cancel button and no subtitle give 56 + 3 * 64 + 56 + 16 = 320 before
// scaling. The height depends on both optional texts, so their setters call updateGeometry().
QSize ActivityPickerSheet::sizeHint() const {
    const double cancel = m_cancelText.isEmpty() ? 0 : kCard;
    return QSize(ipx(360), int(std::ceil(top() + px(m_options.size() * (kCard + kGap) + cancel + 16))));
}

// Where the first card starts: 56 without a subtitle, 78 with one. The title ends at 48 and the
// subtitle at 70, so 8 is left above the cards either way.
double ActivityPickerSheet::top() const {
    return px(m_subtitle.isEmpty() ? kTop : kTop + kSubtitle);
}

void ActivityPickerSheet::setSubtitle(QString text) {
    m_subtitle = std::move(text);
    updateGeometry();
    update();
}

void ActivityPickerSheet::setCancelText(QString text) {
    m_cancelText = std::move(text);
    updateGeometry();
    update();
}

// Takes the place the next card would have, and is empty when there is no cancel text.
QRectF ActivityPickerSheet::cancelRect() const {
    if (m_cancelText.isEmpty()) return {};
    return QRectF(px(kSide), top() + m_options.size() * px(kCard + kGap), width() - 2 * px(kSide), px(kCard));
}

QRectF ActivityPickerSheet::cardRect(int index) const {
    if (index < 0 || index >= m_options.size()) return {};
    return QRectF(px(kSide), top() + index * px(kCard + kGap), width() - 2 * px(kSide), px(kCard));
}

// Three outcomes: a card index, -1 for cancel, or nullopt for the gaps and margins. An empty
// rectangle contains no point, so a cancel button without text can't be hit.
std::optional<int> ActivityPickerSheet::cardAt(QPointF point) const {
    for (int i = 0; i < m_options.size(); ++i)
        if (cardRect(i).contains(point)) return i;
    if (cancelRect().contains(point)) return -1;
    return std::nullopt;
}

// Takes the focus on showing, so the arrow and Enter keys work without a click first.
void ActivityPickerSheet::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

// Plays a press and release in code, so a keyboard choice takes the same feedback path as a click.
// The callback has to be set before the release.
void ActivityPickerSheet::choose(int index) {
    m_feedback->setOnTap([this, index] {
        if (m_chosen) m_chosen(index);
    });
    m_feedback->press();
    m_feedback->release();
}

void ActivityPickerSheet::mousePressEvent(QMouseEvent *event) {
    m_pressed = cardAt(event->position());
    if (m_pressed) {
        // Clears the callback left by an earlier choice; the new one is set only when the release
        // lands on the same target.
        m_feedback->setOnTap({});
        m_feedback->press(event->globalPosition());
    }
}

void ActivityPickerSheet::mouseReleaseEvent(QMouseEvent *event) {
    const auto index = cardAt(event->position());
    // `m_pressed` has to be tested first: two empty optionals compare equal, and `*index` would
    // then be read without a value. Releasing on another card or in a gap cancels the press.
    if (m_pressed && index == m_pressed) {
        const int chosen = *index;
        m_feedback->setOnTap([this, chosen] {
            if (m_chosen) m_chosen(chosen);
        });
        m_feedback->release();
    } else {
        m_feedback->cancel();
    }
    m_pressed.reset();
}

void ActivityPickerSheet::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Down:
        // Movement stops at the ends instead of wrapping. With no options this gives -1, which is
        // why the Enter branch checks for an empty list before choosing.
        m_focused = std::min(int(m_options.size()) - 1, m_focused + 1);
        update();
        return;
    case Qt::Key_Up:
        m_focused = std::max(0, m_focused - 1);
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!m_options.isEmpty()) choose(m_focused);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void ActivityPickerSheet::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    BottomSheetHandle::paintBar(painter, QPointF(width() / 2.0, px(8)), scale(), c);
    painter.setFont(fontFor(theme().text.titleLarge.withWeight(700)));
    painter.setPen(c.textPrimary);
    painter.drawText(QRectF(px(kSide), px(16), width() - 2 * px(kSide), px(32)),
                     Qt::AlignVCenter | Qt::AlignLeft, m_title);
    if (!m_subtitle.isEmpty()) {
        painter.setFont(fontFor(theme().text.bodyMedium));
        painter.setPen(c.textSecondary);
        const QRectF line(px(kSide), px(48), width() - 2 * px(kSide), px(kSubtitle));
        // The metrics come from the painter's font, so the font must be set before the text is
        // shortened.
        painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(painter.font()).elidedText(m_subtitle, Qt::ElideRight, line.width()));
    }
    if (!m_cancelText.isEmpty()) {
        painter.setFont(fontFor(theme().text.bodyLarge.withWeight(600)));
        painter.setPen(theme().primary);
        painter.drawText(cancelRect(), Qt::AlignCenter, m_cancelText);
    }
    for (int i = 0; i < m_options.size(); ++i) {
        const Option &option = m_options[i];
        const QRectF card = cardRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surface);
        painter.drawRoundedRect(card, px(14), px(14));
        // While `m_pressed` is set, the feedback goes to that card; while it is unset, as during
        // choose(), it goes to the focused one. A press on cancel holds -1, which matches no card.
        if (m_feedback->isPressed() && (m_pressed == i || (!m_pressed && m_focused == i)))
            m_feedback->paint(painter, card, this);
        if (hasFocus() && i == m_focused) {
            // The pen reaches 0.75 to either side of its path at scale 1, so the inset of 1 keeps
            // the outline within the card.
            painter.setPen(QPen(theme().primary, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), px(14), px(14));
        }
        // `x` moves right past whatever mark is drawn: 28 for a dot, 36 for an icon. A dot takes
        // precedence when an option has both.
        double x = card.left() + px(16);
        if (option.dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*option.dot);
            painter.drawEllipse(QPointF(x + px(6), card.center().y()), px(6), px(6));
            x += px(28);
        } else if (option.icon) {
            IconFonts::paint(painter, QRectF(x, card.top(), px(24), card.height()), *option.icon,
                             option.iconColor.value_or(theme().components.iconColor), px(24));
            x += px(36);
        }
        // Room for the check is kept on unselected cards too, so selection doesn't change where
        // text is cut. On a 328 wide card with an icon, text runs from 52 to 284.
        const QRectF textBox(x, card.top(), card.right() - x - px(44), card.height());
        // Each line ends in an ellipsis where a narrow window cuts it, never mid-glyph.
        const QFont labelFont = fontFor(theme().text.bodyLarge);
        const QFont subtitleFont = fontFor(theme().text.bodyMedium);
        const QFontMetricsF labelMetrics(labelFont);
        const QFontMetricsF subtitleMetrics(subtitleFont);
        // Label and subtitle are centred as one block. Line heights of 24 and 20 in a 56 high card
        // put the label 6 below the card's top.
        const double height =
            labelMetrics.height() + (option.subtitle.isEmpty() ? 0 : subtitleMetrics.height());
        const double labelTop = textBox.center().y() - height / 2;
        painter.setFont(labelFont);
        painter.setPen(c.textPrimary);
        painter.drawText(QRectF(textBox.left(), labelTop, textBox.width(), labelMetrics.height()),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         labelMetrics.elidedText(option.label, Qt::ElideRight, textBox.width()));
        if (!option.subtitle.isEmpty()) {
            painter.setFont(subtitleFont);
            painter.setPen(c.textSecondary);
            painter.drawText(QRectF(textBox.left(), labelTop + labelMetrics.height(), textBox.width(),
                                    subtitleMetrics.height()),
                             Qt::AlignVCenter | Qt::AlignLeft,
                             subtitleMetrics.elidedText(option.subtitle, Qt::ElideRight, textBox.width()));
        }
        if (option.selected)
            IconFonts::paint(painter, QRectF(card.right() - px(40), card.top(), px(24), card.height()),
                             ActivityDetailIcons::kCheck, theme().primary, px(22));
    }
}
