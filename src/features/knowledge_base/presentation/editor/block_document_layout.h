#pragma once

#include "features/knowledge_base/domain/document/document_enums.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/text_mark.h"
#include "features/knowledge_base/presentation/editor/paragraph_layout.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// One laid-out line of block text: the block (or the toggle whose title it is), where it sits
// and the text layout that both painting and hit-testing use.
struct BlockTextBox {
    QString blockId;
    bool isToggleTitle = false;
    bool isTopLevel = false;
    TextBlockType type = TextBlockType::paragraph;
    bool checked = false;
    // In document coordinates relative to the row's top.
    QRectF rect;
    std::shared_ptr<ParagraphLayout> layout;
    double lineHeight = 0;
};

// What a row draws besides text: list markers and toggle arrows.
struct BlockDecoration {
    enum class Kind { bullet, number, checkbox, quoteBar, toggleArrow, emptyToggle };
    Kind kind = Kind::bullet;
    QRectF rect;
    bool on = false;
    QString label;
    QString blockId;
};

// A block drawn by the view of its kind (everything but text, toggles and columns), where it sits.
struct BlockViewBox {
    BlockPtr block;
    bool isTopLevel = false;
    // In document coordinates relative to the row's top.
    QRectF rect;
};

// A column container as laid out side by side: where its dividers are, for resizing.
struct BlockColumnsBox {
    BlockPtr block;
    // In document coordinates relative to the row's top; the whole container.
    QRectF rect;
    // The left edge of each divider's 24 px handle, over the gap after column i.
    QList<double> dividerLefts;
};

// A block inside a column or a toggle: the area its own chrome, hover and drops go by.
struct BlockNestedBox {
    BlockPtr block;
    bool inColumn = false;
    // In document coordinates relative to the row's top; from the block's left edge to its
    // list's right edge, over its whole height.
    QRectF rect;
};

struct BlockRowGeometry {
    BlockPtr block;
    double height = 0;
    bool measured = false;
    // The characters its text boxes hold: what keeping them costs.
    qsizetype laidOutChars = 0;
    QList<BlockTextBox> texts;
    QList<BlockDecoration> decorations;
    QList<BlockViewBox> views;
    QList<BlockColumnsBox> columns;
    QList<BlockNestedBox> nested;
};

// The cached layout of a document's top-level rows. Rows are measured when first needed and
// estimated before, so opening a page of thousands of blocks lays out only what is seen; idle
// slices refine the rest. A new document keeps the geometry of every row whose block is the same
// object. Painting, hit-testing, selection and drag all read this one table. Only the rows near
// the screen keep their laid-out text; the others keep their height, so a page of many megabytes
// costs the memory of a few screens.
class BlockDocumentLayout {
public:
    struct Metrics {
        double scale = 1.0;
        // Width of the content column, logical pixels at scale 1 times `scale`.
        double width = 600;
        // Text sizes switch below 600 logical pixels of window width.
        bool compactText = false;
        // Wide windows give every block in a column room for its own chrome: the container
        // reaches this far into the page's gutter and each column indents its blocks by it.
        double chromeGutter = 0;
        // The page's gutter left of the content column: a top-level database block spans it, so
        // its table's row gutter (handle, and the insert button where it is wide enough) sits there.
        double pageGutter = 0;
        QFont font;
        // The size of the large body style, logical pixels: toggle titles are set in it.
        double toggleTitleSize = 15;
        bool operator==(const Metrics &) const = default;
    };

    void setMetrics(const Metrics &metrics);
    const Metrics &metrics() const { return m_metrics; }
    // Which rows a new document replaced: [first, newEnd) now stand where [first, oldEnd) stood,
    // which were `oldSpan` high; every row outside that range is the same block as before.
    struct Change {
        int first = 0;
        int oldEnd = 0;
        int newEnd = 0;
        double oldSpan = 0;
    };
    // The estimated heights of every row of a document, worked out on any thread; a page of
    // many thousand blocks is then taken in without estimating each one on the UI thread.
    struct Table;
    static Table estimateTable(const Metrics &metrics, const DocumentPtr &document);
    // A table estimated for other metrics or another document is ignored.
    Change setDocument(const DocumentPtr &document, Table table);
    Change setDocument(const DocumentPtr &document);
    const DocumentPtr &document() const { return m_document; }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Rows whose height is laid out rather than estimated.
    int measuredCount() const { return rowCount() - m_unmeasured; }
    // Characters of the rows that keep their laid-out text.
    qsizetype retainedChars() const { return m_retainedChars; }
    double rowTop(int index) const;
    double totalHeight() const;
    // The row at `y` (clamped to the rows); -1 for an empty document.
    int rowAt(double y) const;
    const BlockRowGeometry &row(int index);
    // Measures every row that meets [top, bottom]; answers how far earlier rows moved, so the
    // caller can keep the first visible row in place. The rows around this range, a screen's
    // height on either side, keep their laid-out text; farther ones give it up once many
    // characters are kept.
    double measureRange(double top, double bottom);
    // Measures up to `budget` rows whose height is estimated, for at most `nanoseconds`; answers
    // whether any remain. Rows measured here keep only their height unless they are near the
    // range last measured.
    // Without `textRows`, rows of text are left to `measureTextRows`, and it answers whether other
    // rows remain.
    bool refine(int budget, qint64 nanoseconds = std::numeric_limits<qint64>::max(), bool textRows = true);
    // Rows of text whose height is still estimated, from the top, at most `limit`: the ones a worker
    // can measure, as their height depends on their block and the metrics only.
    struct PendingRow {
        int index = 0;
        BlockPtr block;
    };
    std::vector<PendingRow> textRowsToMeasure(int limit) const;
    // The heights `measure` gives those rows, laid out on any thread.
    static std::vector<double> measureTextRows(const Metrics &metrics, const std::vector<PendingRow> &rows);
    // Takes heights measured for `metrics`; a row that holds another block now, or was measured
    // meanwhile, keeps its own. Answers whether any was taken.
    bool takeHeights(const Metrics &metrics, const std::vector<PendingRow> &rows,
                     const std::vector<double> &heights);
    // Past this many characters of laid-out text, rows far from the screen give theirs up.
    static constexpr qsizetype kRetainedCharsLimit = 400'000;
    // Lays out again the row that holds the block, at any depth.
    void invalidateBlock(const QString &blockId);
    void invalidateAll();
    // The height the view of a block's kind needs for a width; the editor answers from its block
    // views. Without one every such block is a card.
    using ViewHeight = std::function<double(const BlockPtr &block, bool topLevel, double width)>;
    void setViewHeight(ViewHeight viewHeight);
    // The text box under a document point, and the caret offset there.
    struct Hit {
        int row = -1;
        int box = -1;
        int offset = 0;
    };
    std::optional<Hit> hitText(QPointF point);
    // Where a block's text box lies, in document coordinates.
    std::optional<std::pair<int, int>> findTextBox(const QString &blockId);
    // The block view under a document point: its row and its place in the row's views.
    std::optional<std::pair<int, int>> viewBoxAt(QPointF point);

    double fontSizeFor(TextBlockType type) const;
    QFont fontFor(TextBlockType type) const;
    // A toggle's title: the large body style, semibold.
    QFont toggleTitleFont() const;
    // Room above and below each top-level block and each child of a toggle; below each of them,
    // and above the first, a strip holds the drop line of that gap.
    static constexpr double kRowPad = 3;
    static constexpr double kDropStrip = 7;
    // Room above and below each block of a column.
    static constexpr double kColumnPad = 4;
    // Where a top-level row's block ends, above the strip of the gap after it.
    double rowBoxBottom(int index) const;
    // The slot of a toggle's triangle, which is also how far its children are indented.
    static constexpr double kToggleSlot = 22;
    // The triangle in its slot: its size and the space above and after it.
    static constexpr double kToggleTriangle = 18;
    static constexpr double kToggleTriangleInset = 4;
    // Above and below the line an open toggle without children shows.
    static constexpr double kEmptyTogglePad = 2;

private:
    double estimate(const BlockPtr &block) const;
    // The blocks of a column (4 px around each) or of a toggle (3 px and the drop strips).
    double layoutBlocks(const BlockList &blocks, double x, double y, double width, BlockRowGeometry &row,
                        bool inColumn);
    // One block with `pad` logical pixels of room above and below it; answers the whole height.
    double layoutBlock(const BlockPtr &block, double x, double y, double width, bool topLevel,
                       BlockRowGeometry &row, double pad);
    // A top-level row: the block with its room, then the strip of the gap after it.
    double layoutRow(const BlockPtr &block, BlockRowGeometry &row);
    std::shared_ptr<ParagraphLayout> makeText(const QString &blockId, const QString &text,
                                              const TextMarks &marks, const QFont &font, double lineHeight,
                                              bool struckOut, double width, double &height);
    // The long texts of rows a new document replaced, by block: the same block's new text lays
    // out again only what its edit changed.
    void keepLongTexts(const BlockRowGeometry &geometry);
    void updateTops() const;
    // One row of the table every document has in full: its block and its height, laid out or
    // estimated. Small, so that a page of many thousand blocks is taken in at once.
    struct Row {
        BlockPtr block;
        double height = 0;
        // The height was laid out, not estimated.
        bool sized = false;
    };

public:
    struct Table {
        Metrics metrics;
        DocumentPtr document;
        std::vector<Row> rows;
    };

private:
    BlockRowGeometry *geometryOf(int index);
    BlockRowGeometry &measure(int index);
    // The row keeps its height and gives up its laid-out boxes.
    void dropGeometry(int index);
    bool keepsGeometry(int index) const { return index >= m_keepFirst && index <= m_keepLast; }

    Metrics m_metrics;
    DocumentPtr m_document;
    std::vector<Row> m_rows;
    // The laid-out boxes of the rows that keep them, by their block; a block that stays in a new
    // document keeps them. A node's address holds while others come and go.
    std::unordered_map<const EditorBlock *, BlockRowGeometry> m_geometry;
    mutable std::vector<double> m_tops;
    mutable bool m_topsDirty = true;
    int m_unmeasured = 0;
    // No row before this one is waiting for its height.
    int m_refineFrom = 0;
    // The rows around the range last measured, which keep their laid-out text.
    int m_keepFirst = -1;
    int m_keepLast = -1;
    qsizetype m_retainedChars = 0;
    // What the rows near the screen kept after the last pass that dropped the rest.
    qsizetype m_charsAfterSweep = 0;
    int m_lastFoundRow = -1;
    ViewHeight m_viewHeight;
    QHash<QString, std::shared_ptr<ParagraphLayout>> m_replacedTexts;
};
