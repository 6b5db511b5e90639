#pragma once

#include "app/theme/app_theme.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "shared/utils/app_icon.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRectF>

class QPainter;

// Glyphs of database blocks.
namespace DbIcons {
inline constexpr AppIcon kNotes = AppIcon::outlined(0xE26C);
inline constexpr AppIcon kTag = AppIcon::outlined(0xE9EF);
inline constexpr AppIcon kExpandCircleDown = AppIcon::outlined(0xE7CD);
inline constexpr AppIcon kChecklist = AppIcon::outlined(0xE6B1);
inline constexpr AppIcon kCalendarToday = AppIcon::outlined(0xE935);
inline constexpr AppIcon kCheckBoxOutlined = AppIcon::outlined(0xE834);
inline constexpr AppIcon kCheckBox = AppIcon::filled(0xE834);
inline constexpr AppIcon kCheckBoxBlank = AppIcon::filled(0xE835);
inline constexpr AppIcon kOpenInFull = AppIcon::filled(0xF1CE);
inline constexpr AppIcon kDragIndicator = AppIcon::filled(0xE945);
inline constexpr AppIcon kDeleteOutline = AppIcon::filled(0xE92E);
inline constexpr AppIcon kAdd = AppIcon::filled(0xE145);
inline constexpr AppIcon kArrowUp = AppIcon::filled(0xE5D8);
inline constexpr AppIcon kArrowDown = AppIcon::filled(0xE5DB);
inline constexpr AppIcon kClose = AppIcon::filled(0xE5CD);
inline constexpr AppIcon kNorthEast = AppIcon::filled(0xF1E1);
inline constexpr AppIcon kTune = AppIcon::filled(0xE429);
inline constexpr AppIcon kDescription = AppIcon::outlined(0xE873);
AppIcon forType(DbPropertyType type);
} // namespace DbIcons

// The option colours: index n takes palette entry |n| mod 10.
QColor dbOptionColor(int colorIndex);

// Draws a cell's value by its column type into a rect, and measures what it needs. Shared by the
// table, the board and the row page's property rows, so a value looks the same everywhere.
class DbCellPainter {
public:
    static constexpr double kMinRowHeight = 34;
    static constexpr double kChipHeight = 20;
    static constexpr double kChipGap = 4;
    static constexpr double kCellPadding = 8;
    static constexpr double kCheckboxSize = 20;

    DbCellPainter(const AppTheme &theme, double scale, QFont font, QString localeName);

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

    const AppTheme &m_theme;
    double m_scale;
    QFont m_font;
    QFont m_chipFont;
    QString m_localeName;
    mutable QHash<QString, double> m_chipWidths;
};
