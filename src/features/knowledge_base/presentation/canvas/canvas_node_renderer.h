#pragma once

#include "app/theme/app_theme.h"
#include "features/knowledge_base/domain/canvas/canvas_node.h"
#include "features/knowledge_base/domain/document/document_enums.h"

#include <QFont>

class AppLocalizations;
class CanvasBlockPreview;
class QPainter;
class ShapeNode;
class TextBlock;

// Draws one node in its own coordinates, (0, 0) to its size: the frame (a card for shapes and
// blocks that are not text, plain for text cards and ink), then the content. The editor caches
// what this draws, so it depends only on the node's content, its size and the flags below.
class CanvasNodeRenderer {
public:
    struct Look {
        const AppTheme &theme;
        const AppLocalizations &texts;
        CanvasBlockPreview &previews;
    };
    struct Flags {
        bool selected = false;
        // The live text field shows the text; only the frame and the shape are drawn.
        bool editingText = false;
    };

    static constexpr double kCardPadding = 12;
    static constexpr double kShapePadding = 8;
    static constexpr double kShapeFontSize = 16;
    static constexpr QRgb kStickyFill = 0xFFFFF3B0;
    // How far a card's shadow reaches past the node, in scene units.
    static constexpr double kShadowMargin = 10;

    static void paint(QPainter &painter, const CanvasNode &node, const Look &look, Flags flags);

    // What the views decide, shared with the live text field.
    static bool usesCardStyle(const CanvasNode &node);
    static bool isEditableText(const CanvasNode &node);
    static QFont textCardFont(TextBlockType type);
    static QFont shapeFont(const AppTheme &theme);
    static QColor shapeStroke(const ShapeNode &shape, const AppColors &colors);
    static QColor shapeFill(const ShapeNode &shape);
    static QColor shapeTextColor(const ShapeNode &shape, const AppColors &colors);
    static QColor inkColor(const CanvasNode &ink, const AppColors &colors);
};
