/*
 * Reads blocks from parsed JSON, nested ones included. EditorBlock::fromJson creates a JsonFields
 * and passes it to readBlock, which picks a reader by the "type" field; toggles and columns come
 * back to readBlock for their children. Problems are noted in that one shared JsonFields instead
 * of being thrown, and readers may carry on with fallback values after one. readBlock therefore
 * checks it at the end and discards the finished block, so a fault deep inside fails the outermost
 * block too. Types it does not know are kept as unknown blocks.
 */
#include "features/knowledge_base/domain/document/block_json_reader.h"

#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/domain/document/unknown_block.h"

#include <algorithm>
#include <iterator>

namespace {

// The elements of a list that must all be objects.
bool eachObject(const Json *list, std::string_view key, JsonFields &fields) {
    // A missing list passes, so callers must still test the pointer before they loop. The whole
    // list is checked before any element is read.
    if (!list) return true;
    for (const auto &element : *list) {
        if (!element.is_object()) {
            fields.wrongType(key);
            return false;
        }
    }
    return true;
}

// An empty result can mean a missing list, an empty one or a failure; only fields tells them
// apart. Callers here need not check, because readBlock does so before it returns the enclosing
// block.
BlockList readBlockList(const Json *list, std::string_view key, JsonFields &fields) {
    BlockList blocks;
    if (!list) return blocks;
    blocks.reserve(qsizetype(list->size()));
    for (const auto &element : *list) {
        // Binary elements are let through because readBlock takes them as references to blocks
        // held as raw text.
        if (!element.is_object() && !element.is_binary()) {
            fields.wrongType(key);
            return {};
        }
        BlockPtr block = readBlock(element, fields);
        // readBlock has already noted the cause, so the list gives up without adding another.
        if (!block) return {};
        blocks.append(std::move(block));
    }
    return blocks;
}

// Lenient about the container but strict about the marks: a "marks" value that is not a list reads
// as none and elements that are not objects are skipped, yet a mark object without numeric start
// and end is a failure.
TextMarks readMarks(const Json &object, JsonFields &fields) {
    const Json *list = JsonFields::find(object, "marks");
    TextMarks marks;
    if (!list || !list->is_array()) return marks;
    for (const auto &element : *list) {
        if (!element.is_object()) continue;
        const Json *start = JsonFields::find(element, "start");
        const Json *end = JsonFields::find(element, "end");
        if (!start || !end || !start->is_number() || !end->is_number()) {
            fields.fail(QStringLiteral("a mark without numeric start and end"));
            return {};
        }
        TextMark mark{JsonFields::toInteger<int>(*start), JsonFields::toInteger<int>(*end),
                      fields.enumeration(element, "type", TextMarkType::bold),
                      fields.optionalText(element, "href")};
        // The end is exclusive, so a mark from 4 to 4 covers nothing; empty and reversed ranges
        // are dropped without a failure.
        if (mark.start < mark.end) marks.append(std::move(mark));
    }
    return marks;
}

BlockPtr readText(const Json &object, const std::optional<QString> &id, JsonFields &fields) {
    return TextBlock::create(fields.text(object, "text"),
                             {.id = id,
                              .type = fields.enumeration(object, "blockType", TextBlockType::paragraph),
                              .checked = fields.boolean(object, "checked", false),
                              .marks = readMarks(object, fields)});
}

BlockPtr readColumns(const Json &object, const std::optional<QString> &id, JsonFields &fields) {
    const Json *list = fields.list(object, "columns");
    QList<LayoutColumn> columns;
    if (list && eachObject(list, "columns", fields)) {
        for (const auto &column : *list) {
            // The loop does not stop when a column's blocks fail. The container is still built,
            // and readBlock throws it away.
            BlockList blocks = readBlockList(fields.list(column, "blocks"), "blocks", fields);
            columns.append(
                LayoutColumn(fields.id(column), std::move(blocks), fields.real(column, "widthRatio", 1.0)));
        }
    }
    return ColumnContainerBlock::create(id, std::move(columns));
}

DbOption readOption(const Json &object, JsonFields &fields) {
    return DbOption(fields.text(object, "label"), fields.id(object),
                    fields.integer<int>(object, "colorIndex", 0));
}

DbColumn readColumn(const Json &object, JsonFields &fields) {
    QList<DbOption> options;
    const Json *list = fields.list(object, "options");
    if (list && eachObject(list, "options", fields)) {
        for (const auto &option : *list)
            options.append(readOption(option, fields));
    }
    return DbColumn(fields.text(object, "name"),
                    {.id = fields.id(object),
                     .type = fields.enumeration(object, "type", DbPropertyType::text),
                     .width = fields.real(object, "width", 180.0),
                     .options = std::move(options)});
}

DbRow readRow(const Json &object, JsonFields &fields) {
    // Starts as an empty object, so a row stored without values still has an object to look column
    // ids up in, not a null.
    Json values = Json::object();
    if (const Json *stored = JsonFields::find(object, "values")) {
        if (stored->is_object()) {
            values = *stored;
        } else {
            fields.wrongType("values");
        }
    }
    return DbRow(fields.id(object), fields.optionalText(object, "pageId"), fields.text(object, "cachedTitle"),
                 std::move(values));
}

DbView readView(const Json &object, JsonFields &fields) {
    return DbView(fields.enumeration(object, "type", DbViewType::table), fields.id(object),
                  fields.text(object, "name"), fields.boolean(object, "showCardPreview", true));
}

// Makes sure the block has at least one view and one column, whatever was stored. Both fallbacks
// also run when a list was rejected, but that block is discarded by readBlock.
BlockPtr readDatabase(const Json &object, const std::optional<QString> &id, JsonFields &fields) {
    QList<DbView> views;
    const Json *viewList = fields.list(object, "views");
    if (viewList && eachObject(viewList, "views", fields)) {
        for (const auto &view : *viewList)
            views.append(readView(view, fields));
    }
    // Older pages named a single layout under "view".
    if (views.isEmpty()) views.append(DbView(fields.enumeration(object, "view", DbViewType::table)));

    QList<DbColumn> columns;
    const Json *columnList = fields.list(object, "columns");
    if (columnList && eachObject(columnList, "columns", fields)) {
        for (const auto &column : *columnList)
            columns.append(readColumn(column, fields));
    }
    // The stand-by column has no name and is wider than the 180 that a stored column without a
    // width gets.
    if (columns.isEmpty()) columns.append(DbColumn(QString(), {.width = 240.0}));

    QList<DbRow> rows;
    const Json *rowList = fields.list(object, "rows");
    if (rowList && eachObject(rowList, "rows", fields)) {
        for (const auto &row : *rowList)
            rows.append(readRow(row, fields));
    }

    // Must come before the call below, which moves views away. Taking the first view is valid
    // because the fallback above leaves the list non-empty.
    const QString activeViewId = fields.text(object, "activeView", views.first().id());
    return DatabaseBlock::create(
        activeViewId, std::move(columns), std::move(views),
        {.id = id,
         .title = fields.text(object, "title"),
         .pageOpenMode = fields.enumeration(object, "pageOpenMode", DbPageOpenMode::fullPage),
         .showPropertiesInPage = fields.boolean(object, "showPropertiesInPage", true),
         .rows = std::move(rows)});
}

// Cells that are not strings become their JSON text instead of failing the table, so a stored 5
// reads as "5".
QString cellText(const Json &cell) {
    if (cell.is_string()) return json_text::fromUtf8(cell.get_ref<const std::string &>());
    return json_text::fromUtf8(json_text::dump(cell));
}

} // namespace

// Returns null when the cells or widths have the wrong shape. A fault noted while reading the two
// header flags does not make the result null, so callers must also check fields, as readBlock
// does.
std::shared_ptr<const TableBlock> readTableBlock(const Json &object, const std::optional<QString> &id,
                                                 JsonFields &fields) {
    const Json *stored = JsonFields::find(object, "cells");
    if (!stored || !stored->is_array()) {
        fields.fail(QStringLiteral("a table without a list of cell rows"));
        return nullptr;
    }
    TableCells cells;
    cells.reserve(qsizetype(stored->size()));
    // Found while reading, since the rows can only be padded once the longest is known.
    qsizetype widest = 0;
    for (const auto &row : *stored) {
        if (!row.is_array()) {
            fields.fail(QStringLiteral("a table row that is not a list"));
            return nullptr;
        }
        QStringList texts;
        texts.reserve(qsizetype(row.size()));
        for (const auto &cell : row)
            texts.append(cellText(cell));
        widest = std::max(widest, texts.size());
        cells.append(std::move(texts));
    }
    // Rows of unequal length would be indexed past their end by every view: pad, never cut.
    for (auto &row : cells) {
        while (row.size() < widest)
            row.append(QString());
    }
    QList<double> widths;
    const Json *storedWidths = fields.list(object, "columnWidths");
    // After padding all rows are equally long, so the first speaks for all. With rows of 3 and 1
    // cells there are 3 columns; if one width is stored, the other two columns get the default.
    // Stored widths beyond the last column are ignored.
    const qsizetype columns = cells.isEmpty() ? 0 : cells.first().size();
    for (qsizetype i = 0; i < columns; ++i) {
        double width = TableBlock::kDefaultColumnWidth;
        if (storedWidths && size_t(i) < storedWidths->size()) {
            const Json &value = (*storedWidths)[size_t(i)];
            if (!value.is_number()) {
                fields.wrongType("columnWidths");
                return nullptr;
            }
            width = value.get<double>();
        }
        widths.append(width);
    }
    return TableBlock::create(std::move(cells), std::move(widths), id,
                              fields.boolean(object, "hasHeaderRow", false),
                              fields.boolean(object, "hasHeaderColumn", false));
}

// Null always means failure, since a block of an unknown type still gives a block. Because fields
// is shared, a failure noted by an earlier block also turns later blocks of known types into null.
BlockPtr readBlock(const Json &value, JsonFields &fields) {
    if (value.is_binary()) {
        const auto *slices = fields.rawBlocks();
        // The binary subtype serves as an index into the raw slices that fields holds, not as a
        // format tag. It is checked against their count, so a binary value without a matching
        // slice fails like any other value that is not an object.
        const auto index = size_t(value.get_binary().subtype());
        if (!slices || index >= slices->size()) {
            fields.fail(QStringLiteral("a block that is not an object"));
            return nullptr;
        }
        const RawBlockSlice &slice = (*slices)[index];
        return UnknownBlock::fromRawText(
            slice.id ? std::optional(json_text::fromUtf8(*slice.id)) : std::nullopt, slice.text);
    }
    if (!value.is_object()) {
        fields.fail(QStringLiteral("a block that is not an object"));
        return nullptr;
    }
    const Json *typeValue = JsonFields::find(value, "type");
    // The view points into the string inside value, so nothing is copied. A missing type, or one
    // that is not text, becomes "", which is not in the list below and leads to an unknown block.
    const std::string_view type = typeValue && typeValue->is_string()
                                      ? std::string_view(typeValue->get_ref<const std::string &>())
                                      : "";
    // Keep this list in step with the branches below. A type with a branch but no entry here never
    // reaches its branch, and one with an entry but no branch ends in the last else and loses its
    // content.
    static constexpr std::string_view kKnown[] = {
        "text",   "callout",          "code",     "table",   "divider", "image", "database", "page_ref",
        "toggle", "column_container", "timeline", "gallery", "kanban"};
    if (std::find(std::begin(kKnown), std::end(kKnown), type) == std::end(kKnown)) {
        // Kept as stored, whatever it holds; only a text id is taken over.
        const Json *idValue = JsonFields::find(value, "id");
        // The id is read directly and not through fields, so an id of another type is passed over
        // here without touching the shared failure state. The whole value goes into the block,
        // including its original id.
        return UnknownBlock::create(
            idValue && idValue->is_string()
                ? std::optional(json_text::fromUtf8(idValue->get_ref<const std::string &>()))
                : std::nullopt,
            value);
    }
    const std::optional<QString> id = fields.id(value);
    BlockPtr block;
    if (type == "text") {
        block = readText(value, id, fields);
    } else if (type == "callout") {
        block = CalloutBlock::create(fields.enumeration(value, "variant", CalloutVariant::info), id,
                                     fields.text(value, "text"));
    } else if (type == "code") {
        block = CodeBlock::create(id, fields.text(value, "code"), fields.text(value, "language"));
    } else if (type == "table") {
        block = readTableBlock(value, id, fields);
    } else if (type == "divider") {
        block = DividerBlock::create(id);
    } else if (type == "image") {
        block = ImageBlock::create(id, fields.text(value, "data"));
    } else if (type == "database") {
        block = readDatabase(value, id, fields);
    } else if (type == "page_ref") {
        block = PageRefBlock::create(id, fields.text(value, "pageId"), fields.text(value, "cachedTitle"),
                                     fields.optionalText(value, "cachedIconName"));
    } else if (type == "toggle") {
        // A toggle stored without "expanded" opens expanded, and one without children gets an
        // empty list.
        BlockList children = readBlockList(fields.list(value, "children"), "children", fields);
        block = ToggleBlock::create(std::move(children), fields.boolean(value, "expanded", true), id,
                                    fields.text(value, "title"));
    } else if (type == "column_container") {
        block = readColumns(value, id, fields);
    } else {
        // Retired block kinds ("timeline", "gallery", "kanban"): read as an empty paragraph.
        block = TextBlock::create(QString(), {.id = id});
    }
    // The one check that covers all the readers above, which may have filled in defaults after a
    // fault. Without it, a damaged block would be returned as if it had been read in full.
    return fields.failed() ? nullptr : block;
}

ContentResult<BlockPtr> EditorBlock::fromJson(const Json &object) {
    // Created anew for each call, so a failure in one block does not carry over to the next call.
    JsonFields fields;
    BlockPtr block = readBlock(object, fields);
    // The error carries the noted cause, or an empty text if the block is null with no failure on
    // record.
    if (!block) return std::unexpected(UnreadableContent{fields.failed() ? fields.failure() : QString()});
    return block;
}
