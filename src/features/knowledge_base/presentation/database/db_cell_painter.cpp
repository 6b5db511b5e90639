/*
 * Measures and draws database values by column type, for any view that hands over a painter and a
 * rect. Select values go through chipRects, which lays out chips from the origin; contentHeight
 * reads the height from that layout, and paint moves the same layout into the cell. Lines of text
 * pass through drawLine, which draws directly or, when the view lends a DbTextCache, from a layout
 * kept between paints. A null value is accepted and draws as empty.
 */
#include "features/knowledge_base/presentation/database/db_cell_painter.h"

#include "core/settings/date_format_helper.h"
#include "features/knowledge_base/domain/database/db_date_value.h"
#include "features/knowledge_base/domain/database/db_number_value.h"
#include "shared/utils/color_palette.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/rounded_fill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cstdlib>

AppIcon DbIcons::forType(DbPropertyType type) {
    switch (type) {
    case DbPropertyType::text:
        return kNotes;
    case DbPropertyType::number:
        return kTag;
    case DbPropertyType::select:
        return kExpandCircleDown;
    case DbPropertyType::multiSelect:
        return kChecklist;
    case DbPropertyType::date:
        return kCalendarToday;
    case DbPropertyType::checkbox:
        return kCheckBoxOutlined;
    }
    // Reached only by a value that none of the cases names; it gets the text icon.
    return kNotes;
}

// The remainder is taken before the absolute value, so even the smallest int, whose absolute value
// does not fit an int, works: -2147483648 gives -8, then entry 8. The palette must hold at least
// ten entries.
QColor dbOptionColor(int colorIndex) {
    return QColor::fromRgba(static_cast<QRgb>(kColorPalette[std::abs(colorIndex % 10)]));
}

namespace {

// Reads the option ids in stored order, repeats included: an array gives one per element, a string
// gives one, and anything else gives none. Both chipRects and paint walk this list, which is what
// keeps their chips in step.
QStringList idsOf(const Json *value) {
    QStringList ids;
    if (!value) return ids;
    if (value->is_array()) {
        for (const auto &element : *value) {
            ids.append(element.is_string() ? QString::fromStdString(element.get<std::string>())
                                           : QString::fromStdString(element.dump()));
        }
    } else if (value->is_string()) {
        ids.append(QString::fromStdString(value->get<std::string>()));
    }
    return ids;
}

QString textOf(const Json *value) {
    if (!value || value->is_null()) return {};
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return DbNumberValue::display(value);
}

} // namespace

// The key joins font, width and text, so the same words in another font or width are laid out
// anew. The reference points into the hash and must be used before the next call, which may insert
// or clear.
const QStaticText &DbTextCache::line(const QFont &font, const QString &fontKey, const QString &text,
                                     double width, bool elide) {
    // Bounded: a long scroll through new rows must not keep every text it passed.
    if (m_lines.size() > 4096) m_lines.clear();
    // The width in eighths of a pixel, as two characters; none when the text is never elided.
    const int eighths = elide ? qRound(width * 8) : -1;
    // A width of 100.5 is 804 eighths, stored as the characters 0x0324 and 0. Text that is not
    // elided has -1, which is 0xFFFF twice, so it shares one entry across all widths.
    QString key;
    key.reserve(fontKey.size() + text.size() + 2);
    key += fontKey;
    key += QChar(char16_t(eighths & 0xFFFF));
    key += QChar(char16_t((eighths >> 16) & 0xFFFF));
    key += text;
    auto found = m_lines.find(key);
    if (found == m_lines.end()) {
        QStaticText line(elide ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, width) : text);
        // Without this QStaticText guesses the format, and a value that looks like HTML would be
        // drawn as markup.
        line.setTextFormat(Qt::PlainText);
        line.setPerformanceHint(QStaticText::AggressiveCaching);
        // Does the layout now, for an untransformed painter in this font, so that drawing can
        // reuse it.
        line.prepare(QTransform(), font);
        found = m_lines.insert(key, std::move(line));
    }
    return *found;
}

// Keeps a reference to the theme and a plain pointer to the cache, so both must outlive the
// painter. The font keys serve only the cache and are left empty without one.
DbCellPainter::DbCellPainter(const AppTheme &theme, double scale, QFont font, QString localeName,
                             DbTextCache *texts)
    : m_theme(theme), m_scale(scale), m_font(std::move(font)), m_localeName(std::move(localeName)),
      m_texts(texts) {
    m_chipFont = m_font;
    m_chipFont.setWeight(QFont::Medium);
    m_titleFont = m_font;
    m_titleFont.setWeight(QFont::DemiBold);
    if (m_texts) {
        m_fontKey = m_font.key();
        m_chipFontKey = m_chipFont.key();
        m_titleFontKey = m_titleFont.key();
    }
}

QString DbCellPainter::plainText(const DbColumn &column, const Json *value) {
    switch (column.type()) {
    case DbPropertyType::text:
        return textOf(value);
    case DbPropertyType::number:
        return DbNumberValue::display(value);
    default:
        return {};
    }
}

// An empty result means there is no readable date, and paint then leaves out the clear icon as
// well.
QString DbCellPainter::dateText(const Json *value) const {
    const auto day = DbDateValue::calendarDate(value);
    if (!day) return {};
    return DateFormatHelper::shortDate(day->startOfDay(), m_localeName);
}

// The width is the label plus 8 logical pixels on each side: a label of 50 gives 66 at scale 1.
// Caching by label alone is enough because the font and scale stay fixed for the painter's life.
double DbCellPainter::chipWidth(const DbOption &option) const {
    // A screenful repeats a handful of labels many times; shaping text is what a paint costs.
    const auto cached = m_chipWidths.constFind(option.label());
    if (cached != m_chipWidths.constEnd()) return *cached;
    const double width = QFontMetricsF(m_chipFont).horizontalAdvance(option.label()) + 2 * 8 * m_scale;
    m_chipWidths.insert(option.label(), width);
    return width;
}

// Places chips left to right and wraps them. At scale 1 and width 100, chips of 40, 50 and 30 go
// to x = 0, x = 44 and, as 98 + 30 is over 100, to x = 0 on a second line at y = 24. Ids without
// an option are skipped.
QList<QRectF> DbCellPainter::chipRects(const DbColumn &column, const Json *value, double width) const {
    QList<QRectF> rects;
    const double height = kChipHeight * m_scale;
    const double gap = kChipGap * m_scale;
    double x = 0;
    double y = 0;
    for (const auto &id : idsOf(value)) {
        const auto option = column.optionById(id);
        if (!option) continue;
        // A chip wider than the whole line is cut to it here; paint notices the difference and
        // clips.
        const double w = std::min(chipWidth(*option), width);
        // The test for x > 0 keeps an oversized first chip from leaving an empty line above it.
        if (x > 0 && x + w > width) {
            x = 0;
            y += height + gap;
        }
        rects.append(QRectF(x, y, w, height));
        x += w + gap;
        // A single select shows the first id that has an option, even if the value holds more.
        if (column.type() == DbPropertyType::select) break;
    }
    return rects;
}

double DbCellPainter::contentHeight(const DbColumn &column, const Json *value, double width) const {
    if (column.type() != DbPropertyType::multiSelect) return 0;
    const auto rects = chipRects(column, value, width);
    // Chips only move down, so the last one has the lowest edge.
    return rects.isEmpty() ? 0 : rects.last().bottom();
}

// Draws the chip at its full width, whatever the cell allows; the caller sets a clip if it does
// not fit. The painter's font, pen and antialiasing stay changed afterwards.
void DbCellPainter::paintChip(QPainter &painter, QPointF topLeft, const DbOption &option) const {
    QColor fill = dbOptionColor(option.colorIndex());
    fill.setAlphaF(m_theme.isDark ? 0.24 : 0.14);
    const QRectF rect(topLeft, QSizeF(chipWidth(option), kChipHeight * m_scale));
    painter.setRenderHint(QPainter::Antialiasing, true);
    RoundedFill::fill(painter, rect, 8 * m_scale, fill);
    painter.setFont(m_chipFont);
    painter.setPen(m_theme.colors.textPrimary);
    // The chip is as wide as its label: a cell too narrow for it clips it instead.
    drawLine(painter, rect.adjusted(8 * m_scale, 0, -8 * m_scale, 0), m_chipFont, m_chipFontKey,
             option.label(), Qt::AlignLeft, false);
}

void DbCellPainter::drawLine(QPainter &painter, const QRectF &rect, const QFont &font, const QString &fontKey,
                             const QString &text, Qt::Alignment horizontal, bool elide) const {
    if (!m_texts) {
        painter.setFont(font);
        painter.drawText(rect, Qt::AlignVCenter | horizontal,
                         elide ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()) : text);
        return;
    }
    if (text.isEmpty()) return;
    const QStaticText &line = m_texts->line(font, fontKey, text, rect.width(), elide);
    const QSizeF size = line.size();
    const double x = horizontal & Qt::AlignRight ? rect.right() - size.width() : rect.left();
    painter.setFont(font);
    painter.drawStaticText(QPointF(x, rect.top() + (rect.height() - size.height()) / 2), line);
}

void DbCellPainter::paintTitle(QPainter &painter, const QRectF &rect, const QString &title) const {
    painter.setPen(m_theme.colors.textPrimary);
    drawLine(painter, rect, m_titleFont, m_titleFontKey, title, Qt::AlignLeft, true);
}

// Used for drawing and, through DbCell, for hit testing, so the icon and its target move together.
// In a cell of 200 by 34 at scale 1 it is a square of 16 at x = 184, y = 9.
QRectF DbCellPainter::dateClearRect(const QRectF &cellRect, const Json *value) const {
    if (!DbDateValue::calendarDate(value)) return {};
    const double size = 16 * m_scale;
    return QRectF(cellRect.right() - size, cellRect.center().y() - size / 2, size, size);
}

void DbCellPainter::paint(QPainter &painter, const QRectF &rect, const DbColumn &column,
                          const Json *value) const {
    const auto &colors = m_theme.colors;
    painter.setFont(m_font);
    switch (column.type()) {
    case DbPropertyType::text:
    case DbPropertyType::number: {
        const QString text = plainText(column, value);
        painter.setPen(colors.textPrimary);
        const auto align = column.type() == DbPropertyType::number ? Qt::AlignRight : Qt::AlignLeft;
        drawLine(painter, rect, m_font, m_fontKey, text, align, true);
        break;
    }
    case DbPropertyType::select:
    case DbPropertyType::multiSelect: {
        const auto rects = chipRects(column, value, rect.width());
        const double blockHeight = rects.isEmpty() ? 0 : rects.last().bottom();
        // Centres the block of chips, but never above the cell: when the chips are taller than the
        // cell, the first line stays visible and the overflow is at the bottom.
        const double top = rect.top() + std::max(0.0, (rect.height() - blockHeight) / 2);
        qsizetype i = 0;
        for (const auto &id : idsOf(value)) {
            const auto option = column.optionById(id);
            // Must skip the same ids as chipRects, and i must advance only for drawn chips;
            // otherwise chips would land in each other's places.
            if (!option) continue;
            if (i >= rects.size()) break;
            const QPointF at(rect.left() + rects[i].left(), top + rects[i].top());
            // Clips only a chip that is wider than its place or reaches below the cell. Saving and
            // restoring the painter keeps that clip from the chips after it.
            if (chipWidth(*option) > rects[i].width() || at.y() + rects[i].height() > rect.bottom()) {
                painter.save();
                painter.setClipRect(rect);
                paintChip(painter, at, *option);
                painter.restore();
            } else {
                paintChip(painter, at, *option);
            }
            ++i;
        }
        break;
    }
    case DbPropertyType::date: {
        const QString text = dateText(value);
        if (text.isEmpty()) break;
        const QRectF clear = dateClearRect(rect, value);
        painter.setPen(colors.textPrimary);
        // The text's rect ends 4 logical pixels before the icon: in a cell 200 wide at scale 1 it
        // is 180 wide.
        drawLine(painter, rect.adjusted(0, 0, -clear.width() - 4 * m_scale, 0), m_font, m_fontKey, text,
                 Qt::AlignLeft, false);
        IconFonts::paint(painter, clear, DbIcons::kClose, colors.textSecondary, 14 * m_scale);
        break;
    }
    case DbPropertyType::checkbox: {
        // Only a JSON true counts as checked, the same test DbCell::activate toggles by, so the
        // box and the click agree.
        const bool checked = value && value->is_boolean() && value->get<bool>();
        const double size = kCheckboxSize * m_scale;
        const QRectF box(rect.left(), rect.center().y() - size / 2, size, size);
        IconFonts::paint(painter, box, checked ? DbIcons::kCheckBox : DbIcons::kCheckBoxBlank,
                         checked ? colors.accentBlue : colors.textSecondary, size);
        break;
    }
    }
}
