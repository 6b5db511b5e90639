/*
 * Paints one canvas node in its own coordinates, with the top-left at (0, 0) and scene units as
 * lengths; the caller has already moved and scaled the painter. The public paint picks between two
 * looks through usesCardStyle: shapes and non-text blocks get a shadow, a filled card and clipped
 * content, while ink and text blocks are drawn bare. A selection frame goes on top in both. The
 * font and colour choices are separate static methods, which the painting helpers call for their
 * own drawing too.
 */
#include "features/knowledge_base/presentation/canvas/canvas_node_renderer.h"

#include "app/theme/app_shadows.h"
#include "app/theme/app_typography.h"
#include "core/l10n/app_localizations.h"
#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/canvas/canvas_block_preview.h"
#include "features/knowledge_base/presentation/canvas/canvas_painters.h"
#include "shared/widgets/icon_fonts.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr double kCardRadius = 12;
constexpr double kPlainRadius = 8;
constexpr double kLineHeight = 1.5;
constexpr double kPreviewIcon = 20;
constexpr double kPreviewGap = 8;
// Black at alpha 0xDE, 222 of 255, so a little of the fill shows through.
constexpr QRgb kStickyText = 0xDE000000;

QColor argb(qint64 value) {
    // The low 32 bits are read as alpha, red, green, blue. fromRgba keeps the alpha, which the
    // QColor constructor taking a QRgb would ignore.
    return QColor::fromRgba(static_cast<QRgb>(value));
}

// The card's shadow for one size at one device scale, blurred once and reused: cards of a board
// mostly share a few sizes, and the blur is the costliest part of drawing one.
void paintCardShadow(QPainter &painter, const QRectF &area) {
    constexpr double kReach = 12;
    // Each pixmap has the default cost of 1, so the cache holds up to 96 shadows and drops the
    // least recently used beyond that.
    static QCache<QString, QPixmap> cache(96);
    // The device transform includes zoom and device ratio, so the shadow is made at the resolution
    // it is shown at. The lower bound keeps the pixmap's device ratio above zero.
    const double scale = std::max(0.01, painter.deviceTransform().m11());
    const QString key = QStringLiteral("%1x%2@%3").arg(area.width()).arg(area.height()).arg(scale);
    QPixmap *shadow = cache.object(key);
    if (!shadow) {
        const QSizeF outer(area.width() + 2 * kReach, area.height() + 2 * kReach);
        auto *made = new QPixmap(qCeil(outer.width() * scale), qCeil(outer.height() * scale));
        made->setDevicePixelRatio(scale);
        made->fill(Qt::transparent);
        {
            // This painter has to end before the pixmap is drawn, hence the inner scope.
            QPainter shade(made);
            shade.setRenderHint(QPainter::Antialiasing);
            AppShadows::paint(shade, QRectF(QPointF(kReach, kReach), area.size()), 12,
                              {BoxShadow{QColor(0, 0, 0, 31), {0, 2}, 6, 0}});
        }
        // The cache takes ownership here. The pointer stays valid for the draw below, since a cost
        // of 1 is under the limit and the newest entry is not the one evicted.
        cache.insert(key, made);
        shadow = made;
    }
    // With its device ratio set to the scale, the pixmap measures in the painter's own units, so
    // it only has to be shifted by the reach.
    painter.drawPixmap(area.topLeft() - QPointF(kReach, kReach), *shadow);
}

// Lays out `text` in `width` with lines `lineHeight` apart; returns the height used.
double drawWrapped(QPainter &painter, const QString &text, const QFont &font, QPointF origin, double width,
                   double lineHeight, Qt::Alignment alignment, int maxLines = -1, double maxHeight = -1) {
    QTextLayout layout(text, font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    const QFontMetricsF metrics(font);
    // Centres the font's height within the line: a line of 21 and a font height of 17 give 2
    // above. It turns negative when the font is taller than the line.
    const double lead = (lineHeight - metrics.height()) / 2;
    int count = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y + lead));
        y += lineHeight;
        ++count;
        if (maxLines > 0 && count >= maxLines) break;
        // Tested after the line is placed, so the last line may cross the limit: with lines of 21
        // and a limit of 50, three are laid out. The rest of a long text costs nothing. Limits of
        // zero or below mean none.
        if (maxHeight > 0 && y > maxHeight) break;
    }
    layout.endLayout();
    layout.draw(&painter, origin);
    return y;
}

void paintTextCard(QPainter &painter, const TextBlock &block, QSizeF size,
                   const CanvasNodeRenderer::Look &look, bool hideText) {
    if (hideText) return;
    const QFont font = CanvasNodeRenderer::textCardFont(block.type());
    const double pad = CanvasNodeRenderer::kCardPadding;
    const QString &text = block.text();
    painter.setPen(text.isEmpty() ? look.theme.colors.textTertiary : look.theme.colors.textPrimary);
    // Lines are 1.5 times the pixel size apart, so 21 for a 14 pixel font and 36 for heading1. A
    // card narrower than its padding gets a width of 0, not a negative one.
    drawWrapped(painter, text.isEmpty() ? look.texts.canvasTextCardHint() : text, font, QPointF(pad, pad),
                std::max(0.0, size.width() - 2 * pad), font.pixelSize() * kLineHeight, Qt::AlignLeft, -1,
                size.height());
}

void paintPreview(QPainter &painter, const BlockPtr &block, QSizeF size,
                  const CanvasNodeRenderer::Look &look) {
    const auto meta = look.previews.metaFor(block, look.texts);
    const double pad = CanvasNodeRenderer::kCardPadding;
    const QColor color = look.theme.colors.textSecondary;
    const TextStyle style = look.theme.text.bodySmall;
    QFont font = style.font();
    const double lineHeight = style.lineHeightPx();
    IconFonts::paint(painter, QRectF(pad, pad, kPreviewIcon, kPreviewIcon), meta.icon, color, kPreviewIcon);
    const double width = std::max(0.0, size.width() - 2 * pad - kPreviewIcon - kPreviewGap);
    // Two lines at most, the second cut with an ellipsis.
    QTextLayout probe(meta.label, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    probe.setTextOption(option);
    // Only one line is laid out, to learn where the label breaks; the text itself is drawn with
    // drawText below.
    probe.beginLayout();
    QTextLine first = probe.createLine();
    if (first.isValid()) first.setLineWidth(width);
    probe.endLayout();
    QString label = meta.label;
    const QFontMetricsF metrics(font);
    QString rest;
    QString head = label;
    if (first.isValid() && first.textLength() < label.size()) {
        // If the first line takes 18 of 30 characters, head gets those 18 and rest the other 12.
        // When everything fits, rest stays empty, which also selects the one-line position.
        head = label.left(first.textStart() + first.textLength());
        rest = label.mid(head.size());
    }
    painter.setPen(color);
    painter.setFont(font);
    const double textLeft = pad + kPreviewIcon + kPreviewGap;
    // The row is centred on the icon when it holds one line.
    const double top = rest.isEmpty() ? pad + (kPreviewIcon - lineHeight) / 2 : pad;
    // drawText places the baseline, not the top. For a line height of 20, a font height of 16 and
    // an ascent of 12, the baseline lies 2 + 12 = 14 below the line's top.
    const double ascentShift = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    // Trimming removes the space left at the break, which would otherwise indent the second line.
    painter.drawText(QPointF(textLeft, top + ascentShift), head.trimmed());
    if (!rest.isEmpty())
        painter.drawText(QPointF(textLeft, top + lineHeight + ascentShift),
                         metrics.elidedText(rest.trimmed(), Qt::ElideRight, width));
}

void paintShape(QPainter &painter, const ShapeNode &shape, QSizeF size, const CanvasNodeRenderer::Look &look,
                bool hideText) {
    const auto &colors = look.theme.colors;
    painter.setRenderHint(QPainter::Antialiasing);
    CanvasPainters::paintShape(painter, shape.kind(), size, CanvasNodeRenderer::shapeStroke(shape, colors),
                               CanvasNodeRenderer::shapeFill(shape));
    // The outline and fill stay visible while the text is being edited; only the text or its hint
    // is left out.
    if (hideText) return;
    const QFont font = CanvasNodeRenderer::shapeFont(look.theme);
    const double pad = CanvasNodeRenderer::kShapePadding;
    const bool empty = shape.text().isEmpty();
    const QString text = empty ? look.texts.canvasShapeHint() : shape.text();
    painter.setPen(empty ? colors.textTertiary : CanvasNodeRenderer::shapeTextColor(shape, colors));
    const double width = std::max(0.0, size.width() - 2 * pad);
    const double lineHeight = look.theme.text.bodyMedium.lineHeightPx();
    // Measure first, then centre the block of lines vertically.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    const QFontMetricsF metrics(font);
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Each line is placed by its index, so the total height is simply the count times the line
        // height.
        line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - metrics.height()) / 2));
        ++lines;
    }
    layout.endLayout();
    const double height = lines * lineHeight;
    painter.save();
    // Replaces the caller's clip until the restore below, so lines that overflow are cut at the
    // shape's rectangle.
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    // A height of 100 with three lines of 20 starts at 20. Eight lines would start at -30, so the
    // padding takes over and the beginning of the text stays in view.
    layout.draw(&painter, QPointF(pad, std::max(pad, (size.height() - height) / 2)));
    painter.restore();
}

} // namespace

// paint relies on this answer: a card that is not a shape is taken there to be a block node.
bool CanvasNodeRenderer::usesCardStyle(const CanvasNode &node) {
    if (node.as<ShapeNode>()) return true;
    const auto *block = node.as<BlockNode>();
    return block && block->block()->kind() != BlockKind::text;
}

// Shapes pass both this test and usesCardStyle, whereas a block passes exactly one of the two. Ink
// passes neither.
bool CanvasNodeRenderer::isEditableText(const CanvasNode &node) {
    if (node.as<ShapeNode>()) return true;
    const auto *block = node.as<BlockNode>();
    return block && block->block()->kind() == BlockKind::text;
}

QFont CanvasNodeRenderer::textCardFont(TextBlockType type) {
    // Sizes are in pixels, which here are scene units, so text grows with the painter's scale like
    // the rest of the node.
    QFont font(AppTypography::kTextFamily);
    switch (type) {
    case TextBlockType::heading1:
        font.setPixelSize(24);
        font.setWeight(QFont::Bold);
        break;
    case TextBlockType::heading2:
        font.setPixelSize(20);
        font.setWeight(QFont::Bold);
        break;
    case TextBlockType::heading3:
        font.setPixelSize(17);
        font.setWeight(QFont::Bold);
        break;
    default:
        font.setPixelSize(14);
        font.setWeight(QFont::Normal);
        break;
    }
    return font;
}

QFont CanvasNodeRenderer::shapeFont(const AppTheme &theme) {
    // paintShape takes its line height from the same bodyMedium style; change both together, or
    // lines will no longer sit centred in their spacing.
    return theme.text.bodyMedium.font();
}

QColor CanvasNodeRenderer::shapeStroke(const ShapeNode &shape, const AppColors &colors) {
    // The test is whether a colour is set, not its value, so a stored 0 gives a fully transparent
    // stroke and not the border colour.
    return shape.colorValue() ? argb(*shape.colorValue()) : colors.border;
}

QColor CanvasNodeRenderer::shapeFill(const ShapeNode &shape) {
    // A chosen fill comes before the sticky default, and other kinds without one stay transparent,
    // which lets the card's surface show.
    if (shape.fillColorValue()) return argb(*shape.fillColorValue());
    return shape.kind() == ShapeKind::sticky ? QColor::fromRgba(kStickyFill) : QColor(Qt::transparent);
}

QColor CanvasNodeRenderer::shapeTextColor(const ShapeNode &shape, const AppColors &colors) {
    // Sticky text keeps its fixed dark colour whatever the theme or the chosen fill.
    return shape.kind() == ShapeKind::sticky ? QColor::fromRgba(kStickyText) : colors.textPrimary;
}

QColor CanvasNodeRenderer::inkColor(const CanvasNode &ink, const AppColors &colors) {
    return ink.colorValue() ? argb(*ink.colorValue()) : colors.textPrimary;
}

void CanvasNodeRenderer::paint(QPainter &painter, const CanvasNode &node, const Look &look, Flags flags) {
    const QSizeF size(node.width(), node.height());
    const QRectF area(QPointF(0, 0), size);
    const auto &colors = look.theme.colors;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (usesCardStyle(node)) {
        // Drawn before the card and before the clip is set, because the shadow extends beyond the
        // card's outline.
        paintCardShadow(painter, area);
        QPainterPath card;
        card.addRoundedRect(area, kCardRadius, kCardRadius);
        painter.fillPath(card, colors.surface);
        // A second save, so the clip ends with the content and does not cut the selection frame's
        // edge.
        painter.save();
        painter.setClipPath(card);
        if (const auto *shape = node.as<ShapeNode>()) {
            paintShape(painter, *shape, size, look, flags.editingText);
        } else {
            paintPreview(painter, node.as<BlockNode>()->block(), size, look);
        }
        painter.restore();
        if (flags.selected) {
            // The inset is half the pen width, which keeps the whole frame inside the node: it
            // covers 0 to 1.6 from each edge. Changing the width means changing the inset too.
            painter.setPen(QPen(colors.accentBlue, 1.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area.adjusted(0.8, 0.8, -0.8, -0.8), kCardRadius, kCardRadius);
        }
    } else {
        // usesCardStyle has already taken shapes and other blocks, so what arrives here is ink or
        // a text block.
        if (const auto *ink = node.as<InkNode>()) {
            CanvasPainters::paintInk(painter, ink->points(), ink->strokeWidth(), inkColor(node, colors));
        } else if (const auto *text = node.as<BlockNode>()->block()->as<TextBlock>()) {
            paintTextCard(painter, *text, size, look, flags.editingText);
        }
        if (flags.selected) {
            // The same inset rule with a 1.5 pen, hence 0.75.
            painter.setPen(QPen(colors.accentBlue, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), kPlainRadius, kPlainRadius);
        }
    }
    painter.restore();
}
