/*
 * Stacks the root blocks of a page as rows, keeps a height for each and lays out their texts,
 * views and markers in row coordinates. Heights begin as estimates; measureRange, row and refine
 * replace them through measure, while textRowsToMeasure, measureTextRows and takeHeights do the
 * same for text rows in three steps. Geometry is kept apart from the rows, keyed by block, so a
 * row can have its final height without being laid out. Row tops are sums of the heights and are
 * rebuilt lazily, so code that changes a height must set m_topsDirty.
 */
#include "features/knowledge_base/presentation/editor/block_document_layout.h"

#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/column_layout.h"
#include "features/knowledge_base/presentation/editor/text_mark_style.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QSet>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// Room left of the text for list markers, and the indent of toggle children.
constexpr double kMarkerInset = 26;
// Left indent of the blocks when compact windows stack the columns.
constexpr double kStackInset = 24;
// Height of a view block while no view height callback is set, and the least height of a column
// container.
constexpr double kCardHeight = 44;
// Serves the estimate alone; when measured, a divider gets its height the way other view blocks
// do.
constexpr double kDividerHeight = 33;

} // namespace

// Font, scale and width affect every line break, so geometry and measured heights are both given
// up and the rows fall back to estimates. Layouts waiting for reuse in m_replacedTexts go too, as
// they were made for the old metrics.
void BlockDocumentLayout::setMetrics(const Metrics &metrics) {
    if (metrics == m_metrics) return;
    m_metrics = metrics;
    m_geometry.clear();
    m_replacedTexts.clear();
    m_retainedChars = 0;
    for (auto &row : m_rows) {
        row.sized = false;
        row.height = estimate(row.block);
    }
    m_unmeasured = rowCount();
    m_refineFrom = 0;
    m_topsDirty = true;
}

// Looks geometry up by block rather than by index, so it stays valid when rows shift. Null means
// the row is not laid out now, although its height may already be measured.
BlockRowGeometry *BlockDocumentLayout::geometryOf(int index) {
    const auto found = m_geometry.find(m_rows[index].block.get());
    return found == m_geometry.end() ? nullptr : &found->second;
}

// Takes the row's characters off m_retainedChars before erasing, as that total decides when
// measureRange sweeps. The row keeps its height and its sized flag.
void BlockDocumentLayout::dropGeometry(int index) {
    const auto found = m_geometry.find(m_rows[index].block.get());
    if (found == m_geometry.end()) return;
    m_retainedChars -= found->second.laidOutChars;
    m_geometry.erase(found);
}

// Estimates on a scratch layout that carries nothing but the metrics, so no live layout is
// touched. The table records its metrics and document, because setDocument ignores one made for
// others.
BlockDocumentLayout::Table BlockDocumentLayout::estimateTable(const Metrics &metrics,
                                                              const DocumentPtr &document) {
    BlockDocumentLayout scratch;
    scratch.m_metrics = metrics;
    Table table{.metrics = metrics, .document = document};
    if (!document) return table;
    table.rows.reserve(document->blocks().size());
    for (const auto &block : document->blocks())
        table.rows.push_back({.block = block, .height = scratch.estimate(block)});
    return table;
}

BlockDocumentLayout::Change BlockDocumentLayout::setDocument(const DocumentPtr &document) {
    return setDocument(document, Table());
}

// Swaps in a new document and reports which rows changed: old rows first to oldEnd became new rows
// first to newEnd. With rows A B C D and a new page A X C D, the prefix is 1 and the suffix 2, so
// first is 1 and both ends are 2.
BlockDocumentLayout::Change BlockDocumentLayout::setDocument(const DocumentPtr &document, Table table) {
    if (document == m_document) return {};
    // The table's rows are read by document index further down, so its length has to match as well
    // as its document and metrics.
    const bool estimated = document && table.document == document && table.metrics == m_metrics &&
                           std::ssize(table.rows) == document->blocks().size();
    const BlockList &blocks = document ? document->blocks() : BlockList();
    const auto oldCount = static_cast<qsizetype>(m_rows.size());
    const qsizetype newCount = blocks.size();
    // An edit changes a few rows in the middle: keep the unchanged ends where they are and
    // match the middle by block identity.
    qsizetype prefix = 0;
    while (prefix < oldCount && prefix < newCount && m_rows[prefix].block == blocks[prefix])
        ++prefix;
    // The suffix may not reach into the prefix. Going from A B to A B C, the prefix takes 2 rows
    // and leaves none for the suffix, which gives first 2, oldEnd 2 and newEnd 3: a plain
    // insertion.
    qsizetype suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix &&
           m_rows[oldCount - 1 - suffix].block == blocks[newCount - 1 - suffix])
        ++suffix;
    // The old span has to be read here, while m_rows still holds the old heights.
    const Change change{.first = static_cast<int>(prefix),
                        .oldEnd = static_cast<int>(oldCount - suffix),
                        .newEnd = static_cast<int>(newCount - suffix),
                        .oldSpan =
                            rowTop(static_cast<int>(oldCount - suffix)) - rowTop(static_cast<int>(prefix))};
    // Finds blocks that only moved. When B and C swap places in A B C D, both are found here and
    // keep their heights and, if laid out, their geometry.
    QHash<const EditorBlock *, qsizetype> previous;
    for (qsizetype i = prefix; i < oldCount - suffix; ++i)
        previous.insert(m_rows[i].block.get(), i);
    std::vector<Row> middle;
    middle.reserve(newCount - prefix - suffix);
    for (qsizetype i = prefix; i < newCount - suffix; ++i) {
        const auto it = previous.constFind(blocks[i].get());
        if (it != previous.cend()) {
            // The move leaves the old row without a block, which is why the next branch checks for
            // a block before it compares ids.
            middle.push_back(std::move(m_rows[*it]));
        } else if (i < oldCount - suffix && m_rows[i].block && m_rows[i].block->id() == blocks[i]->id()) {
            // An edited block keeps its height until it is measured again, so an edit above the
            // screen moves nothing on it unless its height changed.
            middle.push_back({.block = blocks[i], .height = m_rows[i].height});
        } else if (estimated) {
            middle.push_back(std::move(table.rows[i]));
        } else {
            middle.push_back({.block = blocks[i], .height = estimate(blocks[i])});
        }
    }
    // Starts afresh, so that the layouts kept for reuse come from the blocks this change replaces.
    // makeText picks them up by block id when the edited block is measured.
    m_replacedTexts.clear();
    for (qsizetype i = prefix; i < oldCount - suffix; ++i) {
        // Rows moved into `middle` left husks without a block; the others go.
        if (!m_rows[i].block) continue;
        if (!m_rows[i].sized) --m_unmeasured;
        if (const BlockRowGeometry *geometry = geometryOf(int(i))) keepLongTexts(*geometry);
        dropGeometry(int(i));
    }
    for (const auto &row : middle) {
        if (!row.sized) ++m_unmeasured;
    }
    // Rows moved into `middle` left empty husks behind; they are replaced here. A new page
    // replaces the whole table, in one move.
    if (prefix == 0 && suffix == 0) {
        m_rows.swap(middle);
    } else {
        m_rows.erase(m_rows.begin() + prefix, m_rows.begin() + (oldCount - suffix));
        m_rows.insert(m_rows.begin() + prefix, std::make_move_iterator(middle.begin()),
                      std::make_move_iterator(middle.end()));
    }
    m_document = document;
    m_topsDirty = true;
    // Rows before the change are untouched, so the next pass need go back no further than the
    // first changed row: a pass waiting at row 40 returns to 10 after an edit there, but one
    // waiting at 5 stays.
    m_refineFrom = std::min(m_refineFrom, change.first);
    // Row indices moved; the next measured range says again which rows stay laid out.
    m_keepFirst = m_keepLast = -1;
    return change;
}

// Lays out at once the root row that holds the block, however deep the block is nested. An id that
// is not in the document does nothing.
void BlockDocumentLayout::invalidateBlock(const QString &blockId) {
    if (!m_document) return;
    const auto path = BlockTree::pathOf(*m_document, blockId);
    if (!path || path->rootIndex() >= rowCount()) return;
    auto &row = m_rows[path->rootIndex()];
    // The row is marked as unmeasured first, so that the decrement in measure has its counterpart.
    if (row.sized) ++m_unmeasured;
    row.sized = false;
    measure(path->rootIndex());
}

// Unlike setMetrics, this leaves the old heights in place as the best guess, so row tops do not
// jump before the rows are measured again.
void BlockDocumentLayout::invalidateAll() {
    for (auto &row : m_rows) {
        if (row.sized) ++m_unmeasured;
        row.sized = false;
    }
    m_geometry.clear();
    m_retainedChars = 0;
    m_refineFrom = 0;
    m_topsDirty = true;
}

// View blocks may also sit inside toggles and columns, so all rows are invalidated rather than
// just those with a view at their root.
void BlockDocumentLayout::setViewHeight(ViewHeight viewHeight) {
    m_viewHeight = std::move(viewHeight);
    invalidateAll();
}

// Rebuilds the tops in one pass, however many heights changed since the last one. There is one
// more entry than rows: heights 40, 60 and 50 give 0, 40, 100 and 150, the last being the total
// height.
void BlockDocumentLayout::updateTops() const {
    if (!m_topsDirty) return;
    m_tops.resize(m_rows.size() + 1);
    double y = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        y += m_rows[i].height;
    }
    m_tops[m_rows.size()] = y;
    m_topsDirty = false;
}

// Out of range indices are clamped: a negative one gives the page top, one past the end gives the
// page bottom.
double BlockDocumentLayout::rowTop(int index) const {
    updateTops();
    return m_tops[std::clamp(index, 0, rowCount())];
}

double BlockDocumentLayout::totalHeight() const {
    return rowTop(rowCount());
}

// The drop strip is part of the row's height but lies below its box, so it is taken off the next
// row's top.
double BlockDocumentLayout::rowBoxBottom(int index) const {
    return rowTop(index + 1) - kDropStrip * m_metrics.scale;
}

// Takes the row before the first top greater than y. With tops 0, 40, 100 and a total of 150, y =
// 40 gives row 1 and y = 99 does too. Points above or below the page give the first or last row;
// -1 means there are no rows.
int BlockDocumentLayout::rowAt(double y) const {
    if (m_rows.empty()) return -1;
    updateTops();
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::clamp(static_cast<int>(it - m_tops.begin()) - 1, 0, rowCount() - 1);
}

// Lays the row out if needed, which can change its height and so move the rows below it; tops of
// later rows read before this call may be stale.
const BlockRowGeometry &BlockDocumentLayout::row(int index) {
    if (BlockRowGeometry *kept = geometryOf(index)) return *kept;
    return measure(index);
}

// Lays out the rows between top and bottom and returns how much the rows starting above top grew,
// so the caller can move the scroll position along. If top is 100 and a row at 60 goes from an
// estimated 50 to 80, the result is 30.
double BlockDocumentLayout::measureRange(double top, double bottom) {
    double shift = 0;
    if (m_rows.empty()) return shift;
    const double screen = std::max(0.0, bottom - top);
    // Rows within one screen on either side stay laid out: for 1000 to 1800 that is 200 to 2600.
    m_keepFirst = rowAt(top - screen);
    m_keepLast = rowAt(bottom + screen);
    // Comparing with twice what the last sweep left avoids sweeping on every call when the kept
    // rows alone exceed the fixed limit. After a sweep that left 300000 characters, the next waits
    // for more than 600000, or for the fixed limit if that is higher.
    if (m_retainedChars > std::max(kRetainedCharsLimit, 2 * m_charsAfterSweep)) {
        // Rare, and then one pass: what is kept afterwards is a few screens' worth.
        QSet<const EditorBlock *> kept;
        for (int i = std::max(0, m_keepFirst); i <= m_keepLast; ++i)
            kept.insert(m_rows[i].block.get());
        for (auto it = m_geometry.begin(); it != m_geometry.end();) {
            if (kept.contains(it->first)) {
                ++it;
                continue;
            }
            m_retainedChars -= it->second.laidOutChars;
            it = m_geometry.erase(it);
        }
        m_charsAfterSweep = m_retainedChars;
    }
    // The row top is asked for anew on each turn because measuring a row moves the ones after it.
    // If rows turn out shorter than estimated, more of them come into the range.
    for (int i = rowAt(top); i < rowCount() && rowTop(i) <= bottom; ++i) {
        if (geometryOf(i)) continue;
        const double before = m_rows[i].height;
        // Read before measuring. A row that starts above top and ends on the screen counts with
        // its whole change.
        const bool above = rowTop(i) < top;
        measure(i);
        if (above) shift += m_rows[i].height - before;
    }
    return shift;
}

// Lists up to limit unmeasured text rows, from the top. Each entry carries index and block, so
// that takeHeights can tell later whether the row is still the same one.
std::vector<BlockDocumentLayout::PendingRow> BlockDocumentLayout::textRowsToMeasure(int limit) const {
    std::vector<PendingRow> rows;
    for (int i = 0; i < rowCount() && int(rows.size()) < limit && m_unmeasured > 0; ++i)
        if (!m_rows[i].sized && m_rows[i].block->as<TextBlock>()) rows.push_back({i, m_rows[i].block});
    return rows;
}

// Measures on a scratch layout and throws the geometry away. The scratch has no view height
// callback, so it suits rows of text alone, which do not ask for one.
std::vector<double> BlockDocumentLayout::measureTextRows(const Metrics &metrics,
                                                         const std::vector<PendingRow> &rows) {
    BlockDocumentLayout scratch;
    scratch.m_metrics = metrics;
    std::vector<double> heights;
    heights.reserve(rows.size());
    for (const PendingRow &row : rows) {
        BlockRowGeometry geometry;
        heights.push_back(scratch.layoutRow(row.block, geometry));
    }
    return heights;
}

// Accepts heights measured from an earlier list. Results for other metrics are refused as a whole;
// a row that has moved, changed its block or been measured meanwhile is passed over. No geometry
// is stored, so such a row is still laid out when it comes on screen.
bool BlockDocumentLayout::takeHeights(const Metrics &metrics, const std::vector<PendingRow> &rows,
                                      const std::vector<double> &heights) {
    if (metrics != m_metrics || rows.size() != heights.size()) return false;
    bool taken = false;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int index = rows[k].index;
        if (index >= rowCount() || m_rows[index].block != rows[k].block || m_rows[index].sized) continue;
        m_rows[index].height = heights[k];
        m_rows[index].sized = true;
        --m_unmeasured;
        taken = true;
    }
    if (taken) m_topsDirty = true;
    return taken;
}

// Measures waiting rows within a row budget and a time limit, and returns true while there is more
// to do. With textRows it resumes where the last pass stopped and takes rows of all kinds; without
// it, rows with a text block at their root are left out.
bool BlockDocumentLayout::refine(int budget, qint64 nanoseconds, bool textRows) {
    QElapsedTimer spent;
    spent.start();
    if (!textRows) {
        // Rows of text are measured elsewhere; a pass over the rest goes from the top each time.
        for (int i = 0; i < rowCount() && m_unmeasured > 0; ++i) {
            if (m_rows[i].sized || m_rows[i].block->as<TextBlock>()) continue;
            // Checked once a waiting row is found, so true means that there really is one left.
            // With a time limit of 0 no row is measured in this mode.
            if (budget-- <= 0 || spent.nsecsElapsed() >= nanoseconds) return true;
            measure(i);
            if (!keepsGeometry(i)) dropGeometry(i);
        }
        return false;
    }
    int i = m_refineFrom;
    for (; i < rowCount() && budget > 0 && m_unmeasured > 0; ++i) {
        if (m_rows[i].sized) continue;
        measure(i);
        --budget;
        // Only its height was wanted.
        if (!keepsGeometry(i)) dropGeometry(i);
        // The time is checked after measuring, so a call with a positive budget gets at least one
        // waiting row done even if that row alone exceeds the limit.
        if (spent.nsecsElapsed() >= nanoseconds) {
            // The break skips the loop's own increment, so the next pass starts after the row just
            // measured.
            ++i;
            break;
        }
    }
    // A pass that reached the end with rows still waiting starts over from the top next time.
    m_refineFrom = i < rowCount() ? i : 0;
    return m_unmeasured > 0;
}

// Sizes are before scaling; callers multiply by the scale. A first heading is 24, or 27 with
// compact text.
double BlockDocumentLayout::fontSizeFor(TextBlockType type) const {
    const double base = m_metrics.compactText ? 17 : 14;
    switch (type) {
    case TextBlockType::heading1:
        return base + 10;
    case TextBlockType::heading2:
        return base + 6;
    case TextBlockType::heading3:
        return base + 3;
    default:
        return base;
    }
}

QFont BlockDocumentLayout::fontFor(TextBlockType type) const {
    QFont font = m_metrics.font;
    // Pixel sizes are whole and Qt does not accept 0, hence the rounding and the minimum. A third
    // heading at scale 1.25 is 21.25 and becomes 21, while line heights use the unrounded size.
    font.setPixelSize(std::max(1, qRound(fontSizeFor(type) * m_metrics.scale)));
    if (type == TextBlockType::heading1 || type == TextBlockType::heading2) {
        font.setWeight(QFont::DemiBold);
    } else if (type == TextBlockType::heading3) {
        font.setWeight(QFont::Medium);
    } else {
        font.setWeight(QFont::Normal);
    }
    font.setItalic(type == TextBlockType::quote);
    return font;
}

// Guesses a row's height without laying out any text, taking half the font size as the mean
// character width. At scale 1 and width 726, a paragraph of size 14 fits 700 / 7 = 100 characters
// on a line, so 250 characters make 3 lines of 21, plus padding and drop strip.
double BlockDocumentLayout::estimate(const BlockPtr &block) const {
    const double s = m_metrics.scale;
    const double line = fontSizeFor(TextBlockType::paragraph) * 1.5 * s;
    if (const auto *text = block->as<TextBlock>()) {
        const double charWidth = fontSizeFor(text->type()) * 0.5 * s;
        // The minimum keeps the division below valid when the width is smaller than the marker
        // inset.
        const double perLine = std::max(1.0, (m_metrics.width - kMarkerInset * s) / charWidth);
        const double lines = std::max(1.0, std::ceil(text->text().size() / perLine));
        return lines * fontSizeFor(text->type()) * 1.5 * s + (kRowPad * 2 + kDropStrip) * s;
    }
    if (block->kind() == BlockKind::divider) return (kDividerHeight + kRowPad * 2 + kDropStrip) * s;
    // Toggles and columns are guessed as one card whatever they hold, so their height can change a
    // lot once measured.
    return std::max(line, kCardHeight * s) + (kRowPad * 2 + kDropStrip) * s;
}

QFont BlockDocumentLayout::toggleTitleFont() const {
    QFont font = m_metrics.font;
    font.setPixelSize(std::max(1, qRound(m_metrics.toggleTitleSize * m_metrics.scale)));
    font.setWeight(QFont::DemiBold);
    font.setItalic(false);
    return font;
}

// Builds the laid out text and returns its height through the last parameter. Callers have to set
// the height aside before placing what follows the text.
std::shared_ptr<ParagraphLayout> BlockDocumentLayout::makeText(const QString &blockId, const QString &text,
                                                               const TextMarks &marks, const QFont &font,
                                                               double lineHeight, bool struckOut,
                                                               double width, double &height) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextCharFormat base;
    if (struckOut) base.setFontStrikeOut(true);
    auto ranges = TextMarkStyle::formatRanges(static_cast<int>(text.size()), marks, base);
    // Without marks there may be no range to carry the strike-out, so one over the whole text is
    // added.
    if (ranges.isEmpty() && base.fontStrikeOut()) ranges.append({0, static_cast<int>(text.size()), base});
    const ParagraphLayout::Style style{
        .font = font, .option = option, .lineHeight = lineHeight, .width = std::max(1.0, width)};
    // Taking the old layout removes it from the store, so it is offered to one new layout and then
    // released. A block without a stored one passes null.
    const auto previous = m_replacedTexts.take(blockId);
    auto layout = ParagraphLayout::create(text, std::move(ranges), style, previous.get());
    height = layout->height();
    return layout;
}

// Keeps the layouts that consist of several pieces, for makeText to pass on when the same block is
// laid out again.
void BlockDocumentLayout::keepLongTexts(const BlockRowGeometry &geometry) {
    for (const BlockTextBox &box : geometry.texts)
        if (box.layout->pieceCount() > 1) m_replacedTexts.insert(box.blockId, box.layout);
}

// The row starts at 0, 0, so stored rectangles are relative to its top and stay right when rows
// above change height.
double BlockDocumentLayout::layoutRow(const BlockPtr &block, BlockRowGeometry &row) {
    return layoutBlock(block, 0, 0, m_metrics.width, true, row, kRowPad) + kDropStrip * m_metrics.scale;
}

// Appends the block's texts, decorations, views and columns to the row and returns the height it
// takes, including the padding above and below but not the drop strip, which the caller adds.
// Containers recurse through layoutBlocks with topLevel off.
double BlockDocumentLayout::layoutBlock(const BlockPtr &block, double x, double y, double width,
                                        bool topLevel, BlockRowGeometry &row, double pad) {
    const double s = m_metrics.scale;
    const double gap = pad * s;
    if (const auto *text = block->as<TextBlock>()) {
        const bool marker = text->type() == TextBlockType::bulletList ||
                            text->type() == TextBlockType::numberedList ||
                            text->type() == TextBlockType::checkbox || text->type() == TextBlockType::quote;
        // List items, check boxes and quotes give up this much width on the left for their marker;
        // the text wraps in what remains.
        const double inset = marker ? kMarkerInset * s : 0;
        double height = 0;
        const double lineHeight = fontSizeFor(text->type()) * 1.5 * s;
        auto layout =
            makeText(text->id(), text->text(), text->marks(), fontFor(text->type()), lineHeight,
                     text->type() == TextBlockType::checkbox && text->checked(), width - inset, height);
        row.texts.append({.blockId = text->id(),
                          .isTopLevel = topLevel,
                          .type = text->type(),
                          .checked = text->checked(),
                          .rect = QRectF(x + inset, y + gap, width - inset, height),
                          .layout = std::move(layout),
                          .lineHeight = lineHeight});
        using Kind = BlockDecoration::Kind;
        const double top = y + gap;
        switch (text->type()) {
        // Markers stand 8 px left of the text (the quote bar 12), a bullet 8 px below its top and a
        // check box 2 px.
        case TextBlockType::bulletList:
            row.decorations.append({Kind::bullet, QRectF(x + inset - 14 * s, top + 8 * s, 6 * s, 6 * s)});
            break;
        case TextBlockType::numberedList:
            row.decorations.append(
                {Kind::number, QRectF(x, top, inset - 8 * s, lineHeight), false, u"1."_qs});
            break;
        case TextBlockType::checkbox:
            row.decorations.append({Kind::checkbox,
                                    QRectF(x + inset - 26 * s, top + 2 * s, 18 * s, 18 * s),
                                    text->checked(),
                                    {},
                                    text->id()});
            break;
        case TextBlockType::quote:
            row.decorations.append({Kind::quoteBar, QRectF(x + 11 * s, top, 3 * s, height)});
            break;
        default:
            break;
        }
        return height + gap * 2;
    }
    if (const auto *toggle = block->as<ToggleBlock>()) {
        // A toggle inside a column or another toggle is not shown; its data stays in the document.
        if (!topLevel) return 0;
        const double inset = kToggleSlot * s;
        double height = 0;
        const double lineHeight = m_metrics.toggleTitleSize * 1.5 * s;
        auto layout = makeText(toggle->id(), toggle->title(), {}, toggleTitleFont(), lineHeight, false,
                               width - inset, height);
        // The whole slot takes the click; the triangle sits in its top right corner.
        const double slotHeight = std::max(height, (kToggleTriangle + kToggleTriangleInset) * s);
        row.decorations.append({BlockDecoration::Kind::toggleArrow,
                                QRectF(x, y + gap, inset, slotHeight),
                                toggle->expanded(),
                                {},
                                toggle->id()});
        row.texts.append({.blockId = toggle->id(),
                          .isToggleTitle = true,
                          .isTopLevel = topLevel,
                          .rect = QRectF(x + inset, y + gap, width - inset, height),
                          .layout = std::move(layout),
                          .lineHeight = lineHeight});
        // Counts the slot rather than the title, so the triangle has room beside a very low title.
        double total = slotHeight + gap * 2;
        if (toggle->expanded() && toggle->children().isEmpty()) {
            // An open toggle without children offers a line that adds the first one.
            const double body = fontSizeFor(TextBlockType::paragraph) * 1.5 * s;
            const double around = kEmptyTogglePad * s;
            row.decorations.append({BlockDecoration::Kind::emptyToggle,
                                    QRectF(x + inset, y + total + around, width - inset, body),
                                    false,
                                    {},
                                    toggle->id()});
            total += around + body + around;
        } else if (toggle->expanded()) {
            // Children start at the same x as the title text and get the width that is left beside
            // the slot.
            total += layoutBlocks(toggle->children(), x + inset, y + total, width - inset, row, false);
        }
        return total;
    }
    if (const auto *columns = block->as<ColumnContainerBlock>()) {
        const auto &list = columns->columns();
        // Narrow windows stack the columns: every block of the first column, then the next.
        if (m_metrics.compactText) {
            // Stacking ignores the width ratios; each column starts where the one before ended,
            // and the container gets no divider box.
            double total = 0;
            for (const auto &column : list)
                total += layoutBlocks(column.blocks(), x + kStackInset * s, y + gap + total,
                                      width - kStackInset * s, row, true);
            return std::max(total, kCardHeight * s) + gap * 2;
        }
        QList<double> ratios;
        for (const auto &column : list)
            ratios.append(column.widthRatio());
        // Each column has a gutter on the left of its blocks. The container is widened to the left
        // by one gutter, so the first column's blocks still start at x and the right edge stays
        // put: with x = 0 and a gutter of 20 the box starts at -20 and those blocks at 0.
        const double gutter = m_metrics.chromeGutter * s;
        const double left = x - gutter;
        // Read by column index below, so there must be a width for each ratio.
        const QList<double> widths = ColumnLayout::widths(ratios, width + gutter, ColumnLayout::kGap * s);
        BlockColumnsBox box{.block = block};
        double cx = left;
        double tallest = 0;
        for (int i = 0; i < list.size(); ++i) {
            const double columnWidth = std::max(1.0, widths[i] - gutter);
            tallest = std::max(tallest,
                               layoutBlocks(list[i].blocks(), cx + gutter, y + gap, columnWidth, row, true));
            cx += widths[i];
            // The divider is placed where a column ends and the gap begins; the last column has
            // none, so three columns give two dividers.
            if (i + 1 < list.size()) box.dividerLefts.append(cx);
            cx += ColumnLayout::kGap * s;
        }
        // The box takes the height of the tallest column, and a container with empty columns still
        // gets the card height.
        const double height = std::max(tallest, kCardHeight * s);
        box.rect = QRectF(left, y + gap, width + gutter, height);
        row.columns.append(box);
        return height + gap * 2;
    }
    // A database at the top level reaches into the page gutter on the left while its right edge
    // stays in line with the text. The callback gets the widened width, since the height may
    // depend on it.
    const double reach = topLevel && block->kind() == BlockKind::database ? m_metrics.pageGutter * s : 0;
    const double height = m_viewHeight ? m_viewHeight(block, topLevel, width + reach) : kCardHeight * s;
    row.views.append(
        {.block = block, .isTopLevel = topLevel, .rect = QRectF(x - reach, y + gap, width + reach, height)});
    return height + gap * 2;
}

// Stacks blocks and returns their total height. With a strip of 4, children of 30 and 50 take 4 +
// 30 + 4 + 50 + 4 = 92 in a toggle; in a column there are no strips and they take 80.
double BlockDocumentLayout::layoutBlocks(const BlockList &blocks, double x, double y, double width,
                                         BlockRowGeometry &row, bool inColumn) {
    // A toggle's children have the strip of their first gap above them and one below each.
    const double strip = inColumn ? 0 : kDropStrip * m_metrics.scale;
    double height = strip;
    for (const auto &block : blocks) {
        const double blockHeight =
            layoutBlock(block, x, y + height, width, false, row, inColumn ? kColumnPad : kRowPad);
        // Added after the block itself is laid out, so blocks nested deeper stand before the one
        // that holds them. The rectangle leaves out the strips.
        row.nested.append(
            {.block = block, .inColumn = inColumn, .rect = QRectF(x, y + height, width, blockHeight)});
        height += blockHeight + strip;
    }
    return height;
}

// Lays out a row and stores its geometry, height and character count together; the other methods
// rely on these changing as one.
BlockRowGeometry &BlockDocumentLayout::measure(int index) {
    Row &entry = m_rows[index];
    // Laid out again in place: whoever holds the row's boxes holds the new ones.
    auto [found, made] = m_geometry.try_emplace(entry.block.get());
    BlockRowGeometry &geometry = found->second;
    if (!made) {
        // The old count and the long texts have to be taken before the geometry is reset, as
        // layoutRow can then reuse those texts through makeText.
        m_retainedChars -= geometry.laidOutChars;
        keepLongTexts(geometry);
        geometry = BlockRowGeometry();
    }
    geometry.block = entry.block;
    geometry.height = layoutRow(entry.block, geometry);
    geometry.measured = true;
    for (const BlockTextBox &box : geometry.texts)
        geometry.laidOutChars += box.layout->text().size() + 1;
    m_retainedChars += geometry.laidOutChars;
    entry.height = geometry.height;
    // A row whose geometry was dropped is laid out again with its height already counted as
    // measured, so the count must not go down twice.
    if (!entry.sized) --m_unmeasured;
    entry.sized = true;
    m_topsDirty = true;
    return geometry;
}

// Finds the text position nearest to a point, so a click beside or between texts still lands in
// one. A row without texts gives box -1 and offset 0; an empty page gives nothing.
std::optional<BlockDocumentLayout::Hit> BlockDocumentLayout::hitText(QPointF point) {
    const int index = rowAt(point.y());
    if (index < 0) return std::nullopt;
    const auto &geometry = row(index);
    // The row was laid out just before, but its top depends on the rows above it alone and is
    // still right.
    const QPointF local(point.x(), point.y() - rowTop(index));
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < geometry.texts.size(); ++i) {
        const QRectF &rect = geometry.texts[i].rect;
        const double dx = std::max({rect.left() - local.x(), 0.0, local.x() - rect.right()});
        const double dy = std::max({rect.top() - local.y(), 0.0, local.y() - rect.bottom()});
        // Squared distance with the vertical part weighted by 4, which favours texts at the same
        // level. A box 30 px to the side scores 900 and beats one 20 px below, which scores 1600.
        // On a tie the earlier box wins.
        const double distance = dx * dx + dy * dy * 4;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best < 0) return Hit{index, -1, 0};
    const auto &box = geometry.texts[best];
    const QPointF inBox = local - box.rect.topLeft();
    int offset = 0;
    const ParagraphLayout &layout = *box.layout;
    for (int l = 0; l < layout.lineCount(); ++l) {
        const ParagraphLine line = layout.lineAt(l);
        // A point above the text takes the first line, and one below it takes the last.
        if (inBox.y() < line.y() + line.height() || l == layout.lineCount() - 1) {
            offset = line.xToCursor(inBox.x());
            break;
        }
    }
    return Hit{index, best, offset};
}

// Returns the row and the view's index in it. Unlike hitText it wants the point inside the
// rectangle, so padding, strips and points past the last row give nothing.
std::optional<std::pair<int, int>> BlockDocumentLayout::viewBoxAt(QPointF point) {
    const int index = rowAt(point.y());
    if (index < 0) return std::nullopt;
    const auto &geometry = row(index);
    const QPointF local(point.x(), point.y() - rowTop(index));
    for (int i = 0; i < geometry.views.size(); ++i) {
        if (geometry.views[i].rect.contains(local)) return std::pair{index, i};
    }
    return std::nullopt;
}

// Returns the row and the text's index in it, trying the row found last and its neighbours before
// searching the document.
std::optional<std::pair<int, int>> BlockDocumentLayout::findTextBox(const QString &blockId) {
    if (!m_document) return std::nullopt;
    const auto inRow = [&](int row) -> std::optional<std::pair<int, int>> {
        const auto &geometry = this->row(row);
        for (int b = 0; b < geometry.texts.size(); ++b) {
            if (geometry.texts[b].blockId == blockId) return std::pair{row, b};
        }
        return std::nullopt;
    };
    // The live text is asked for on every key and paint; its row rarely moves far.
    for (int row : {m_lastFoundRow, m_lastFoundRow + 1, m_lastFoundRow - 1}) {
        // The guesses look at rows already laid out, so a wrong one costs no layout. A remembered
        // row that is out of date does no harm, because the index is checked here and the block id
        // in inRow.
        if (row < 0 || row >= rowCount() || !geometryOf(row)) continue;
        if (auto found = inRow(row)) {
            m_lastFoundRow = row;
            return found;
        }
    }
    // Only the row that holds the block is laid out, however long the page.
    const auto path = BlockTree::pathOf(*m_document, blockId);
    if (!path || path->rootIndex() >= rowCount()) return std::nullopt;
    m_lastFoundRow = path->rootIndex();
    // Can still come back empty, for instance for a child of a closed toggle, which is in the
    // document but has no text box.
    return inRow(path->rootIndex());
}
