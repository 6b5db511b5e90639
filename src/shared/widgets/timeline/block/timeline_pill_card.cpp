#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include "app/theme/app_typography.h"
#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kVerticalMargin = 0.75;
constexpr double kIconBox = 24;
constexpr double kIconSize = 18;
constexpr double kIconGap = 8;
constexpr double kFlippedLead = 6;
constexpr double kCheckbox = 18;
constexpr double kCheckboxRadius = 6;
constexpr double kCheckboxBorder = 2;
constexpr double kCheckMark = 10;
constexpr double kTitleSize = 13;
constexpr qint64 kDecorationMs = 150;
constexpr qint64 kCheckboxMs = 200;

QColor over(const QColor &base, const QColor &top) {
    return blendColors(base, QColor(top.red(), top.green(), top.blue(), base.alpha()), top.alphaF());
}

// Ends exactly on the target, so a settled pill compares equal to its state's look.
QColor mix(const QColor &from, const QColor &to, double t) {
    return t >= 1 ? to : t <= 0 ? from : blendColors(from, to, t);
}

const QFont &titleFont() {
    static const QFont font = TextStyle{.size = kTitleSize, .weight = 600}.font();
    return font;
}

} // namespace

TimelinePillCard::Look TimelinePillCard::look(const AppColors &colors) const {
    Look look;
    const bool highlighted = !plain && (isSelected || isRelated);
    look.background = highlighted ? over(colors.surface, faded(color, FadeLevel::faint)) : colors.surface;
    if (!plain && isSelected) {
        look.border = faded(color, FadeLevel::strong);
    } else if (!plain && isRelated) {
        look.border = faded(color, FadeLevel::soft);
    } else {
        look.border = faded(colors.border, FadeLevel::half);
    }
    look.checkboxOpacity = !plain && (isHovered || isCompleted) ? 1 : 0;
    look.checkboxFill = isCompleted ? faded(color, FadeLevel::wash) : QColor(Qt::transparent);
    look.checkboxBorder = isCompleted ? color : colors.border;
    look.checkOpacity = isCompleted ? 1 : 0;
    return look;
}

QRectF TimelinePillCard::checkboxSlot(const QRectF &pill, bool flipped) {
    const double left =
        flipped ? pill.right() + kCheckboxOffset - kCheckboxSlotWidth : pill.left() - kCheckboxOffset;
    return QRectF(left, pill.top(), kCheckboxSlotWidth, pill.height());
}

QRectF TimelinePillCard::rowRect(const QRectF &pill, double titleWidth) const {
    const double title = std::min(titleWidth, kMaxTitleWidth);
    if (flipped && !plain) {
        const double width = std::min(kMaxRowWidth, kFlippedLead + kIconBox + kIconGap + title);
        return QRectF(pill.right() - width, pill.top(), width, pill.height());
    }
    return QRectF(pill.left(), pill.top(), std::min(kMaxRowWidth, kIconBox + kIconGap + title),
                  pill.height());
}

void TimelinePillCard::paint(QPainter &painter, const QRectF &item, const AppColors &colors,
                             const Look &look) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = item.adjusted(0, kVerticalMargin, 0, -kVerticalMargin);
    const double radius = std::min({kRadius, pill.height() / 2, pill.width() / 2});
    QPainterPath shape;
    shape.addRoundedRect(pill, radius, radius);
    painter.fillPath(shape, look.background);
    if (!plain && progress) {
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(
            QRectF(pill.left(), pill.top(), pill.width() * std::clamp(*progress, 0.0, 1.0), pill.height()),
            faded(color, FadeLevel::tint));
        painter.restore();
    }
    painter.setPen(QPen(look.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, radius - 0.5),
                            std::max(0.0, radius - 0.5));

    // Icon and title, free to run past the pill's ends.
    QFont font = titleFont();
    font.setStrikeOut(isCompleted);
    const QFontMetricsF metrics(font);
    // Titles come from the user: plain text on one line.
    const QString shown = metrics.elidedText(title, Qt::ElideRight, kMaxTitleWidth, Qt::TextSingleLine);
    const double titleWidth = std::min(kMaxTitleWidth, metrics.horizontalAdvance(shown));
    const QRectF row = rowRect(pill, titleWidth);
    const double iconLeft = flipped && !plain ? row.left() + kFlippedLead : row.left();
    const QRectF iconBox(iconLeft, row.center().y() - kIconBox / 2, kIconBox, kIconBox);
    IconFonts::paint(painter, iconBox, icon, color, kIconSize, iconFill);
    const QRectF titleRect(iconBox.right() + kIconGap, row.top(), std::min(titleWidth + 1, kMaxTitleWidth),
                           row.height());
    painter.setFont(font);
    painter.setPen(isCompleted ? colors.textTertiary : colors.textPrimary);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    if (!plain && look.checkboxOpacity > 0) {
        const QRectF slot = checkboxSlot(item, flipped);
        const QRectF box(slot.center().x() - kCheckbox / 2, slot.center().y() - kCheckbox / 2, kCheckbox,
                         kCheckbox);
        painter.setOpacity(painter.opacity() * look.checkboxOpacity);
        const double half = kCheckboxBorder / 2;
        painter.setBrush(look.checkboxFill);
        painter.setPen(QPen(look.checkboxBorder, kCheckboxBorder));
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), kCheckboxRadius - half,
                                kCheckboxRadius - half);
        if (look.checkOpacity > 0) {
            painter.setOpacity(painter.opacity() * look.checkOpacity);
            IconFonts::paint(painter, box, AppIcons::kCheckRounded, color, kCheckMark);
        }
    }
    painter.restore();
}

void TimelinePillAnimation::setTarget(const TimelinePillCard::Look &target, const QDateTime &now) {
    if (!m_started) {
        m_from = m_to = target;
        m_start = now;
        m_started = true;
        return;
    }
    if (target == m_to) {
        return;
    }
    m_from = lookAt(now);
    m_to = target;
    m_start = now;
}

TimelinePillCard::Look TimelinePillAnimation::lookAt(const QDateTime &now) const {
    const qint64 elapsed = m_start.msecsTo(now);
    const double decoration = std::clamp(double(elapsed) / kDecorationMs, 0.0, 1.0);
    const double checkbox = std::clamp(double(elapsed) / kCheckboxMs, 0.0, 1.0);
    TimelinePillCard::Look look;
    look.background = mix(m_from.background, m_to.background, decoration);
    look.border = mix(m_from.border, m_to.border, decoration);
    look.checkboxOpacity =
        m_from.checkboxOpacity + (m_to.checkboxOpacity - m_from.checkboxOpacity) * decoration;
    look.checkboxFill = mix(m_from.checkboxFill, m_to.checkboxFill, checkbox);
    look.checkboxBorder = mix(m_from.checkboxBorder, m_to.checkboxBorder, checkbox);
    look.checkOpacity = m_from.checkOpacity + (m_to.checkOpacity - m_from.checkOpacity) * checkbox;
    return look;
}

bool TimelinePillAnimation::isRunning(const QDateTime &now) const {
    return m_started && m_start.msecsTo(now) < kCheckboxMs && !(m_from == m_to);
}
