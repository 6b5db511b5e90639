/*
 * Paints one picker row from left to right: an optional highlight, a tinted box with the icon, the
 * title over the subtitle, and the round mark. Sizes are logical pixels times the interface scale,
 * and the text gets the width left between box and mark. Elided subtitles stay in a cache between
 * repaints. The painter's state is saved at the start and restored at the end, so one painter can
 * serve row after row.
 */
#include "shared/widgets/pickers/link_picker_tile.h"

#include "app/theme/app_theme.h"
#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/text_lines.h"
#include "shared/widgets/ui_scope.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Eliding a page's preview shapes a few hundred characters, and the rows in view repaint on every
// step of a mark's fade; the lines of the rows in view, and a few screens more, are kept.
QString elidedSubtitle(const QString &text, const QFont &font, double width) {
    // Being per thread, the cache needs no lock. A line costs 1, so past 512 lines the least
    // recently used one goes.
    thread_local QCache<QString, QString> kept(512);
    // A preview can be a whole page: the key is what one line can show of it.
    const QString start = shownStart(text, width, 1);
    // The character after the width tells a cut start (0x1E) from a whole text (0x1F). Without it
    // a short text could be given the elided line of a longer one that begins the same way.
    const QString key = font.key() + QString::number(width, 'g', 10) +
                        (start.size() < text.size() ? QChar(0x1E) : QChar(0x1F)) + start;
    // The cache owns the string and a later insert may delete it, so a copy is returned, not the
    // pointer.
    if (const QString *line = kept.object(key)) return *line;
    const QString line = elidedLine(text, font, width);
    kept.insert(key, new QString(line));
    return line;
}

} // namespace

void LinkPickerTile::paint(QPainter &painter, const QRectF &row, const QWidget *context, double selection,
                           bool pressed, bool focused) const {
    const AppTheme &theme = UiScope::themeFor(context);
    const AppColors &c = theme.colors;
    const double s = UiScope::scaleFor(context);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (pressed || focused) {
        QPainterPath shape;
        shape.addRoundedRect(row, 12 * s, 12 * s);
        painter.fillPath(shape, pressed ? c.pressedHighlight : c.hoverFill);
    }
    // In a row of kHeight, 50, the 38 box leaves 6 above and below, the same as at its left.
    const QRectF box(row.left() + 6 * s, row.center().y() - 19 * s, 38 * s, 38 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(iconColor, FadeLevel::wash));
    painter.drawRoundedRect(box, 12 * s, 12 * s);
    IconFonts::paint(painter, box, icon, iconColor, 18 * s);

    const double markSide = 22 * s;
    const QRectF mark(row.right() - 6 * s - markSide, row.center().y() - markSide / 2, markSide, markSide);
    const double textLeft = box.right() + 12 * s;
    // At scale 1 in a row from 0 to 300 the text starts at 56 and the mark at 272, which leaves
    // 208. A very narrow row would give a negative width, hence the floor of 0.
    const double textWidth = std::max(0.0, mark.left() - 8 * s - textLeft);
    const QFont titleFont = theme.text.bodyMedium.withWeight(600).font(s);
    const QFont subtitleFont = theme.text.bodySmall.font(s);
    const QFontMetricsF titleMetrics(titleFont), subtitleMetrics(subtitleFont);
    const bool hasSubtitle = !subtitle.isEmpty();
    const double textHeight = titleMetrics.height() + (hasSubtitle ? 2 * s + subtitleMetrics.height() : 0);
    double y = row.center().y() - textHeight / 2;
    painter.setFont(titleFont);
    painter.setPen(c.textPrimary);
    painter.drawText(QRectF(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
    if (hasSubtitle) {
        y += titleMetrics.height() + 2 * s;
        painter.setFont(subtitleFont);
        painter.setPen(c.textTertiary);
        painter.drawText(QRectF(textLeft, y, textWidth, subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, elidedSubtitle(subtitle, subtitleFont, textWidth));
    }

    // The mark fills and its border fades as it is marked.
    const double t = std::clamp(selection, 0.0, 1.0);
    if (t < 1) {
        QColor ring = c.border;
        ring.setAlphaF(ring.alphaF() * float(1 - t));
        painter.setPen(QPen(ring, 1.5 * s));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen, so the ring's outer edge meets the edge of the filled disc.
        painter.drawEllipse(mark.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s));
    }
    if (t > 0) {
        // Multiplied into the opacity the caller set, and applied to disc and check alike: at t =
        // 0.25 they show at a quarter while the ring keeps three quarters of its alpha.
        painter.setOpacity(painter.opacity() * t);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primary);
        painter.drawEllipse(mark);
        IconFonts::paint(painter, mark, AppIcons::kCheckRounded, Qt::white, 14 * s);
    }
    painter.restore();
}
