#pragma once

#include "app/theme/app_theme.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "shared/utils/app_icon.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRectF>
#include <QStaticText>

class QPainter;

// Glyphs of database blocks.
namespace DbIcons {
inline constexpr AppIcon kNotes = AppIcon::filled(0xE26C);
inline constexpr AppIcon kTag = AppIcon::filled(0xE9EF);
inline constexpr AppIcon kExpandCircleDown = AppIcon::outlined(0xE7CD);
inline constexpr AppIcon kChecklist = AppIcon::filled(0xE6B1);
inline constexpr AppIcon kCalendarToday = AppIcon::outlined(0xE935);
inline constexpr AppIcon kCheckBoxOutlined = AppIcon::outlined(0xE834);
inline constexpr AppIcon kCheckBox = AppIcon::filled(0xE834);
inline constexpr AppIcon kCheckBoxBlank = AppIcon::filled(0xE835);
inline constexpr AppIcon kOpenInFull = AppIcon::filled(0xF1CE);
inline constexpr AppIcon kDragIndicator = AppIcon::filled(0xE945);
inline constexpr AppIcon kDeleteOutline = AppIcon::filled(0xE92E);
inline constexpr AppIcon kDelete = AppIcon::filled(0xE872);
inline constexpr AppIcon kAdd = AppIcon::filled(0xE145);
inline constexpr AppIcon kArrowUp = AppIcon::filled(0xE5D8);
inline constexpr AppIcon kArrowDown = AppIcon::filled(0xE5DB);
inline constexpr AppIcon kClose = AppIcon::filled(0xE5CD);
inline constexpr AppIcon kNorthEast = AppIcon::filled(0xF1E1);
inline constexpr AppIcon kTune = AppIcon::filled(0xE429);
inline constexpr AppIcon kDescription = AppIcon::outlined(0xE873);
// The layouts in menu order: table, timeline, gallery, board.
inline constexpr AppIcon kViewTypes[] = {AppIcon::outlined(0xF101), AppIcon::outlined(0xEB85),
                                         AppIcon::outlined(0xE8EB), AppIcon::outlined(0xEB7F)};
AppIcon forType(DbPropertyType type);
} // namespace DbIcons

// The option colours: index n takes palette entry |n| mod 10.
QColor dbOptionColor(int colorIndex);

// One-line texts laid out once and drawn again from the layout: repainting a screenful of cells
// shapes only the texts that changed. Owned by a view, cleared when its look changes.
class DbTextCache {
public:
    // The text as drawn in `width` (elided when asked), laid out in `font`, whose `QFont::key`
    // the caller has worked out once.
    const QStaticText &line(const QFont &font, const QString &fontKey, const QString &text, double width,
                            bool elide);
    void clear() { m_lines.clear(); }

private:
    QHash<QString, QStaticText> m_lines;
};

// Draws a cell's value by its column type into a rect, and measures what it needs. Shared by the
// table, the board and the row page's property rows, so a value looks the same everywhere.
class DbCellPainter {
public:
    static constexpr double kMinRowHeight = 34;
    static constexpr double kChipHeight = 20;
    static constexpr double kChipGap = 4;
    static constexpr double kCellPadding = 8;
    static constexpr double kCheckboxSize = 20;

    DbCellPainter(const AppTheme &theme, double scale, QFont font, QString localeName,
                  DbTextCache *texts = nullptr);

    // The height the value needs at a width (multi-select chips wrap), without padding.
    double contentHeight(const DbColumn &column, const Json *value, double width) const;
    void paint(QPainter &painter, const QRectF &rect, const DbColumn &column, const Json *value) const;
    void paintTitle(QPainter &painter, const QRectF &rect, const QString &title) const;
    void paintChip(QPainter &painter, QPointF topLeft, const DbOption &option) const;
    double chipWidth(const DbOption &option) const;
    // Where the date cell's clear icon sits in a cell rect; empty when there is no date.
    QRectF dateClearRect(const QRectF &cellRect, const Json *value) const;
    // The text form of a value as its column shows it; empty for chips, checkboxes and dates.
    static QString plainText(const DbColumn &column, const Json *value);
    QString dateText(const Json *value) const;

private:
    QList<QRectF> chipRects(const DbColumn &column, const Json *value, double width) const;
    // One line vertically centred in `rect`, at its left or right edge.
    void drawLine(QPainter &painter, const QRectF &rect, const QFont &font, const QString &fontKey,
                  const QString &text, Qt::Alignment horizontal, bool elide) const;

    const AppTheme &m_theme;
    double m_scale;
    QFont m_font;
    QFont m_chipFont;
    QString m_localeName;
    mutable QHash<QString, double> m_chipWidths;
    DbTextCache *m_texts = nullptr;
    QFont m_titleFont;
    QString m_fontKey;
    QString m_chipFontKey;
    QString m_titleFontKey;
};
