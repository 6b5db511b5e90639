/*
 * Paints timeline pills and animates them between states. A card's flags and colours are turned
 * into a look, which is either painted directly or handed to the animation, whose blended look is
 * then painted. Painting goes from the back to the front: background, icon, title, checkbox. The
 * background, icon and checkbox are kept as pixmaps and titles as laid-out text, in static caches
 * without locks, so painting has to stay on one thread. Each cache is emptied as a whole once it
 * outgrows its limit.
 */
#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include "app/theme/app_typography.h"
#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStaticText>

#include <algorithm>
#include <array>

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

// Both colours handed to the blend carry the base's alpha, and the top's own alpha serves as the
// blend amount, so a tint laid over an opaque surface does not make it translucent.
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

// Titles laid out once: a scroll step only moves them. Paint runs on the UI thread alone.
struct LaidOutTitle {
    QStaticText text;
    double width = 0;
    // Laid-out text draws no decorations, so the strike-through line is drawn by hand.
    double strikeOutY = 0;
    double lineWidth = 1;
};

// The returned reference points into the cache, and a later call may insert or clear, so it has to
// be used before another title is asked for.
const LaidOutTitle &laidOutTitle(const QString &title, bool struckOut) {
    static QHash<std::pair<QString, bool>, LaidOutTitle> cache;
    const auto key = std::pair(title, struckOut);
    if (const auto it = cache.constFind(key); it != cache.cend()) {
        return *it;
    }
    // Clearing comes before the insert, so the entry returned below is not among those dropped.
    if (cache.size() > 4096) {
        cache.clear();
    }
    QFont font = titleFont();
    font.setStrikeOut(struckOut);
    const QFontMetricsF metrics(font);
    // Titles come from the user: plain text on one line.
    const QString shown = metrics.elidedText(QString(title).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                             Qt::ElideRight, TimelinePillCard::kMaxTitleWidth);
    LaidOutTitle laid;
    laid.text = QStaticText(shown);
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.text.prepare(QTransform(), font);
    laid.width = std::min(TimelinePillCard::kMaxTitleWidth, metrics.horizontalAdvance(shown));
    laid.strikeOutY = metrics.ascent() - metrics.strikeOutPos();
    laid.lineWidth = std::max(1.0, metrics.lineWidth());
    return *cache.insert(key, std::move(laid));
}

// Keys of the drawn pieces; fractions are kept in thousandths.
struct PieceKey {
    // Fields a piece does not use stay zero. Each kind of piece has its own cache, so equal
    // numbers with different meanings cannot meet.
    std::array<qint64, 8> fields{};
    bool operator==(const PieceKey &) const = default;
};

size_t qHash(const PieceKey &key, size_t seed = 0) {
    return qHashRange(key.fields.begin(), key.fields.end(), seed);
}

qint64 thousandths(double value) {
    // Whole numbers make the keys compare and hash exactly: 1.25 becomes 1250, and values that
    // round to the same thousandth share one pixmap.
    return qRound64(value * 1000);
}

double pixelRatio(const QPainter &painter) {
    // Device pixels per logical unit, including the painter's horizontal scale: a device ratio of
    // 2 under a scale of 1.5 gives 3. Pixmaps made at this ratio are not stretched when blitted
    // under a uniform scale.
    return (painter.device() ? painter.device()->devicePixelRatioF() : 1.0) * painter.transform().m11();
}

// The item's icon drawn once per colour, fill and pixel ratio.
void paintIcon(QPainter &painter, const QRectF &box, AppIcon icon, const QColor &color, double fill) {
    static QHash<PieceKey, QPixmap> cache;
    const double ratio = pixelRatio(painter);
    // Whatever changes the icon's pixels has to be in the key, or a stale pixmap would be drawn;
    // the position is left out because it only affects the blit.
    const PieceKey key{{qint64(icon.family), qint64(icon.codePoint), qint64(color.rgba()), thousandths(fill),
                        thousandths(ratio)}};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 512) {
            cache.clear();
        }
        QPixmap pixmap((QSizeF(kIconBox, kIconBox) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter iconPainter(&pixmap);
        IconFonts::paint(iconPainter, QRectF(0, 0, kIconBox, kIconBox), icon, color, kIconSize, fill);
        // Painting has to end before the pixmap is copied into the cache, as a pixmap should not
        // be shared while a painter is active on it.
        iconPainter.end();
        it = cache.insert(key, pixmap);
    }
    painter.drawPixmap(box.topLeft(), *it);
}

// The pill's shape, border and elapsed-time fill, drawn once per size and look and then blitted:
// rasterising an anti-aliased rounded shape costs far more than copying it, and a scroll step
// redraws every visible pill.
void paintBackground(QPainter &painter, const QRectF &pill, double radius, const TimelinePillCard::Look &look,
                     std::optional<QColor> tint, double progress) {
    static QHash<PieceKey, QPixmap> cache;
    const double ratio = pixelRatio(painter);
    // At least one pixel each way, since a pixmap without area is null and cannot be painted on.
    const QSize pixels(qMax(1, qRound(pill.width() * ratio)), qMax(1, qRound(pill.height() * ratio)));
    // Progress is rounded to whole pixels, so a slowly growing fill reuses its pixmap until it
    // moves by one: 0.333 of 200 pixels is 67. The -1 keeps a pill without a fill apart from one
    // at zero progress.
    const int progressPixels = tint ? qRound(std::clamp(progress, 0.0, 1.0) * pixels.width()) : -1;
    const PieceKey key{{pixels.width(), pixels.height(), thousandths(radius), qint64(look.border.rgba()),
                        qint64(look.background.rgba()), qint64(tint ? tint->rgba() : 0), progressPixels,
                        thousandths(ratio)}};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 2048) {
            cache.clear();
        }
        QPixmap pixmap(pixels);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter shapePainter(&pixmap);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        // Taken back from the rounded pixel size rather than from the pill, so the shape's edges
        // meet the pixmap's edges.
        const QRectF box(0, 0, pixels.width() / ratio, pixels.height() / ratio);
        // The 1 px border is the outer shape showing around the opaque inner one.
        QPainterPath outer;
        outer.addRoundedRect(box, radius, radius);
        shapePainter.fillPath(outer, look.border);
        const QRectF inside = box.adjusted(1, 1, -1, -1);
        // A pill no more than 2 units wide or high has no room inside the border and is painted in
        // the border colour alone.
        if (!inside.isEmpty()) {
            QPainterPath inner;
            inner.addRoundedRect(inside, std::max(0.0, radius - 1), std::max(0.0, radius - 1));
            // Source mode replaces the border colour under the inner shape; normal blending would
            // let it show through a translucent background. The tint after it has to blend again.
            shapePainter.setCompositionMode(QPainter::CompositionMode_Source);
            shapePainter.fillPath(inner, look.background);
            shapePainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            if (tint) {
                // The fill's end is measured from the pill's left edge, but the clip starts 1 unit
                // in, hence the - 1: 100 pixels at a ratio of 2 end at 50, so the clip runs from 1
                // for 49 units.
                shapePainter.setClipRect(
                    QRectF(inside.left(), inside.top(), progressPixels / ratio - 1, inside.height()));
                shapePainter.fillPath(inner, *tint);
            }
        }
        shapePainter.end();
        it = cache.insert(key, pixmap);
    }
    painter.drawPixmap(pill.topLeft(), *it);
}

// The checkbox in its look, drawn once and blitted like the pill.
void paintCheckbox(QPainter &painter, const QRectF &box, const TimelinePillCard::Look &look,
                   const QColor &color) {
    static QHash<PieceKey, QPixmap> cache;
    const double ratio = pixelRatio(painter);
    // The checkbox's overall opacity is not part of the key: the caller sets it on the painter, so
    // fading in reuses one pixmap.
    const PieceKey key{{qint64(look.checkboxFill.rgba()), qint64(look.checkboxBorder.rgba()),
                        thousandths(look.checkOpacity), qint64(color.rgba()), thousandths(ratio)}};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 512) {
            cache.clear();
        }
        QPixmap pixmap((QSizeF(kCheckbox, kCheckbox) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter boxPainter(&pixmap);
        boxPainter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the path is inset by half the border: a 16 wide square
        // at 1 with a radius of 5 gives an outer edge from 0 to 18 with a radius of 6.
        const double half = kCheckboxBorder / 2;
        boxPainter.setBrush(look.checkboxFill);
        boxPainter.setPen(QPen(look.checkboxBorder, kCheckboxBorder));
        boxPainter.drawRoundedRect(
            QRectF(half, half, kCheckbox - kCheckboxBorder, kCheckbox - kCheckboxBorder),
            kCheckboxRadius - half, kCheckboxRadius - half);
        if (look.checkOpacity > 0) {
            boxPainter.setOpacity(look.checkOpacity);
            IconFonts::paint(boxPainter, QRectF(0, 0, kCheckbox, kCheckbox), AppIcons::kCheckRounded, color,
                             kCheckMark);
        }
        boxPainter.end();
        it = cache.insert(key, pixmap);
    }
    painter.drawPixmap(box.topLeft(), *it);
}

} // namespace

TimelinePillCard::Look TimelinePillCard::look(const AppColors &colors) const {
    Look look;
    const bool highlighted = !plain && (isSelected || isRelated);
    // The raised surface: opaque, so lines beneath never show through a pill.
    look.background =
        highlighted ? over(colors.raisedSurface, faded(color, FadeLevel::faint)) : colors.raisedSurface;
    // Selection wins over relation when both are set.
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
    // With the pill from 100 to 300, the slot spans 72 to 94, or 306 to 328 when flipped, which
    // leaves a gap of 6 on either side.
    const double left =
        flipped ? pill.right() + kCheckboxOffset - kCheckboxSlotWidth : pill.left() - kCheckboxOffset;
    return QRectF(left, pill.top(), kCheckboxSlotWidth, pill.height());
}

QRectF TimelinePillCard::rowRect(const QRectF &pill, double titleWidth) const {
    // A title of the full 300 gives a row of 332, or 338 with the flipped lead. The flipped row is
    // anchored at the pill's right edge, so a longer title grows to the left.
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
    // The radius is held to half the shorter side: a pill 30 wide and 10 high gets 5.
    const double radius = std::min({kRadius, pill.height() / 2, pill.width() / 2});
    const std::optional<double> shownProgress = plain ? std::nullopt : progress;
    paintBackground(painter, pill, radius, look,
                    shownProgress ? std::optional(faded(color, FadeLevel::tint)) : std::nullopt,
                    shownProgress.value_or(0));

    // Icon and title, free to run past the pill's ends.
    const LaidOutTitle &laid = laidOutTitle(title, isCompleted);
    const QRectF row = rowRect(pill, laid.width);
    const double iconLeft = flipped && !plain ? row.left() + kFlippedLead : row.left();
    const QRectF iconBox(iconLeft, row.center().y() - kIconBox / 2, kIconBox, kIconBox);
    paintIcon(painter, iconBox, icon, color, iconFill);
    // Has to match the font the title was prepared with, strike-out included, or the static text
    // is laid out again on drawing.
    QFont font = titleFont();
    font.setStrikeOut(isCompleted);
    painter.setFont(font);
    painter.setPen(isCompleted ? colors.textTertiary : colors.textPrimary);
    const QPointF titleAt(iconBox.right() + kIconGap, row.center().y() - laid.text.size().height() / 2);
    painter.drawStaticText(titleAt, laid.text);
    if (isCompleted) {
        painter.fillRect(QRectF(titleAt.x(), titleAt.y() + laid.strikeOutY - laid.lineWidth / 2, laid.width,
                                laid.lineWidth),
                         colors.textTertiary);
    }

    if (!plain && look.checkboxOpacity > 0) {
        // The slot comes from the item's full box, not the inset pill; the margins are equal above
        // and below, so the checkbox is still centred on the pill.
        const QRectF slot = checkboxSlot(item, flipped);
        const QRectF box(slot.center().x() - kCheckbox / 2, slot.center().y() - kCheckbox / 2, kCheckbox,
                         kCheckbox);
        // Multiplied into the opacity already set, so a pill drawn by a faded painter keeps its
        // fade.
        painter.setOpacity(painter.opacity() * look.checkboxOpacity);
        paintCheckbox(painter, box, look, color);
    }
    painter.restore();
}

void TimelinePillAnimation::setTarget(const TimelinePillCard::Look &target, const QDateTime &now) {
    // The first target is taken over at once, so a new pill appears settled instead of animating
    // from an empty look.
    if (!m_started) {
        m_from = m_to = target;
        m_start = now;
        m_started = true;
        return;
    }
    // Setting the same target again must not restart the clock, which lets a caller pass the
    // current look on every paint.
    if (target == m_to) {
        return;
    }
    // Sampled before the target and start are overwritten, because the blend reads both. A change
    // halfway through then goes on from the colours on screen without a jump.
    m_from = lookAt(now);
    m_to = target;
    m_start = now;
}

TimelinePillCard::Look TimelinePillAnimation::lookAt(const QDateTime &now) const {
    // At 75 ms the decoration is at 0.5 and the checkbox at 0.375. A clock that steps back behind
    // the start is clamped to 0 and shows the old look.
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
    // Bounded by the checkbox's 200 ms, the longer of the two durations, so the decoration has
    // settled too by the time this turns false.
    return m_started && m_start.msecsTo(now) < kCheckboxMs && !(m_from == m_to);
}
