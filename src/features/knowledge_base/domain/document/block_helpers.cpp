/*
 * Builds the blocks that insert commands ask for and draws text out of existing blocks in three
 * ways. createBlock picks a factory by insert type and labels new databases from
 * DatabasePresetNames. The text functions walk nested blocks by recursion: plainTextForBlock keeps
 * list markers and table layout, firstLineOfText stops at the first block with visible text, and
 * textLinesOf collects bare texts from the blocks and then the canvas. No state is kept between
 * calls.
 */
#include "features/knowledge_base/domain/document/block_helpers.h"

#include "core/l10n/app_localizations.h"
#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/database/db_number_value.h"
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
#include "shared/utils/app_localizations_x.h"

#include <set>
#include <string>

// The values are matched to the struct's fields by position, so their order here must follow the
// declaration.
DatabasePresetNames DatabasePresetNames::of(const AppLocalizations &l10n) {
    return {l10n.databaseDefaultNameColumn(),
            l10n.databaseDefaultDate(),
            l10n.databaseDefaultStatus(),
            {l10n.databaseDefaultToDo(), l10n.databaseDefaultInProgress(), l10n.databaseDefaultDone()}};
}

// Asks for a fixed locale, so the result does not depend on the language in use.
DatabasePresetNames DatabasePresetNames::english() {
    return of(*AppLocalizationsX::l10n(QLocale(QLocale::English, QLocale::UnitedStates)));
}

DatabasePresetNames DatabasePresetNames::russian() {
    return of(*AppLocalizationsX::l10n(QLocale(QLocale::Russian, QLocale::Russia)));
}

// Every insert type has its own case and there is no default, which lets the compiler warn when a
// new enumerator is not handled. Reaching the end of the switch is undefined behaviour, so type
// must be a declared enumerator.
BlockPtr createBlock(InsertBlockType type, const DatabasePresetNames &names) {
    switch (type) {
    case InsertBlockType::table:
        return TableBlock::empty();
    case InsertBlockType::calloutInfo:
        return CalloutBlock::create(CalloutVariant::info);
    case InsertBlockType::calloutWarning:
        return CalloutBlock::create(CalloutVariant::warning);
    case InsertBlockType::calloutSuccess:
        return CalloutBlock::create(CalloutVariant::success);
    case InsertBlockType::calloutError:
        return CalloutBlock::create(CalloutVariant::error);
    case InsertBlockType::code:
        return CodeBlock::create();
    case InsertBlockType::divider:
        return DividerBlock::create();
    case InsertBlockType::image:
        return ImageBlock::create(std::nullopt, QString());
    case InsertBlockType::subPage:
        return PageRefBlock::create(std::nullopt, QString(), QString());
    case InsertBlockType::toggle:
        return ToggleBlock::empty();
    case InsertBlockType::database:
        return DatabaseBlock::empty(names.name);
    // Timeline, gallery and board are all database blocks that differ in their starting view. The
    // timeline also passes a date column name, and the board a status column name with its option
    // labels; the plain database passes the name alone.
    case InsertBlockType::databaseTimeline:
        return DatabaseBlock::empty(names.name, {.view = DbViewType::timeline, .dateColumnName = names.date});
    case InsertBlockType::databaseGallery:
        return DatabaseBlock::empty(names.name, {.view = DbViewType::gallery});
    case InsertBlockType::databaseBoard:
        return DatabaseBlock::empty(names.name, {.view = DbViewType::board,
                                                 .statusColumnName = names.status,
                                                 .boardOptionLabels = names.statusOptions});
    }
    Q_UNREACHABLE();
    return nullptr;
}

namespace {

// Drops empty parts before joining, so a nested block without text leaves no blank line behind.
// Parts "a", "" and "b" give two lines, not three.
QString joinNonEmpty(const QStringList &parts) {
    QStringList kept;
    for (const auto &part : parts) {
        if (!part.isEmpty()) kept.append(part);
    }
    return kept.join(u'\n');
}

} // namespace

// Toggles and column containers call this again for their children, so nested blocks get the same
// markers as top-level ones, without indentation. Images and unknown blocks give an empty string,
// which the joins of their parents leave out.
QString plainTextForBlock(const EditorBlock &block) {
    switch (block.kind()) {
    case BlockKind::text: {
        const auto &text = static_cast<const TextBlock &>(block);
        switch (text.type()) {
        case TextBlockType::bulletList:
            return QStringLiteral("• ") + text.text();
        // The block's position in its list is not worked out here, so numbered items get a dash
        // instead of a number.
        case TextBlockType::numberedList:
            return QStringLiteral("- ") + text.text();
        case TextBlockType::checkbox:
            return (text.checked() ? QStringLiteral("☑ ") : QStringLiteral("☐ ")) + text.text();
        case TextBlockType::quote:
            return QStringLiteral("> ") + text.text();
        default:
            return text.text();
        }
    }
    case BlockKind::callout:
        return static_cast<const CalloutBlock &>(block).text();
    case BlockKind::code:
        return static_cast<const CodeBlock &>(block).code();
    case BlockKind::pageRef:
        return static_cast<const PageRefBlock &>(block).cachedTitle();
    case BlockKind::divider:
        return QStringLiteral("———");
    case BlockKind::image:
    case BlockKind::unknown:
        return QString();
    case BlockKind::table: {
        // Empty cells and rows are kept here, unlike in the other joins, so that columns stay
        // aligned: cells "a", "" and "c" give two tabs between a and c.
        QStringList rows;
        for (const auto &row : static_cast<const TableBlock &>(block).cells())
            rows.append(row.join(u'\t'));
        return rows.join(u'\n');
    }
    case BlockKind::database: {
        // Only row titles are copied, and rows without a title are left out.
        QStringList titles;
        for (const auto &row : static_cast<const DatabaseBlock &>(block).rows())
            titles.append(row.cachedTitle());
        return joinNonEmpty(titles);
    }
    case BlockKind::toggle: {
        const auto &toggle = static_cast<const ToggleBlock &>(block);
        // The title comes first and is dropped like any other part when empty. An empty bullet
        // inside the toggle still makes a line, because its marker alone is not empty.
        QStringList parts{toggle.title()};
        for (const auto &child : toggle.children())
            parts.append(plainTextForBlock(*child));
        return joinNonEmpty(parts);
    }
    case BlockKind::columnContainer: {
        QStringList parts;
        for (const auto &column : static_cast<const ColumnContainerBlock &>(block).columns()) {
            for (const auto &child : column.blocks())
                parts.append(plainTextForBlock(*child));
        }
        return joinNonEmpty(parts);
    }
    }
    return QString();
}

// Returns the whole trimmed text of the first block that has any, including inner line breaks: a
// code block of three lines comes back with all three.
std::optional<QString> firstLineOfText(const BlockList &blocks) {
    for (const auto &block : blocks) {
        std::optional<QString> candidate;
        switch (block->kind()) {
        case BlockKind::text:
            candidate = block->as<TextBlock>()->text();
            break;
        case BlockKind::toggle:
            // Only the title counts; the children of a toggle with a blank title are not searched.
            candidate = block->as<ToggleBlock>()->title();
            break;
        case BlockKind::code:
            candidate = block->as<CodeBlock>()->code();
            break;
        case BlockKind::callout:
            candidate = block->as<CalloutBlock>()->text();
            break;
        case BlockKind::columnContainer: {
            // The columns are joined into one list, so the first column is searched to its end
            // before the second. If none has text, candidate stays unset and the search goes on
            // with the block after the container.
            BlockList all;
            for (const auto &column : block->as<ColumnContainerBlock>()->columns())
                all.append(column.blocks());
            candidate = firstLineOfText(all);
            break;
        }
        // Tables, databases, page references, dividers, images and unknown blocks are passed over,
        // so a page that opens with a table takes its text from a later block.
        default:
            break;
        }
        if (candidate) {
            const QString trimmed = candidate->trimmed();
            if (!trimmed.isEmpty()) return trimmed;
        }
    }
    return std::nullopt;
}

namespace {

// Only a truly empty string is left out. Text made of spaces is kept, unlike in firstLineOfText,
// which trims before it tests.
void addLine(QStringList &lines, const QString &text) {
    if (!text.isEmpty()) lines.append(text);
}

// Declared ahead because the two overloads call each other: a list hands over its blocks one by
// one, and a toggle or column container hands back a list.
void addTextLines(QStringList &lines, const BlockList &blocks);

// Appends the bare texts, without the markers plainTextForBlock adds, and gives each table cell a
// line of its own. It also takes in a database's title and some of its cells, which
// plainTextForBlock leaves out.
void addTextLines(QStringList &lines, const EditorBlock &block) {
    switch (block.kind()) {
    case BlockKind::text:
        return addLine(lines, static_cast<const TextBlock &>(block).text());
    case BlockKind::callout:
        return addLine(lines, static_cast<const CalloutBlock &>(block).text());
    case BlockKind::code:
        return addLine(lines, static_cast<const CodeBlock &>(block).code());
    case BlockKind::pageRef:
        return addLine(lines, static_cast<const PageRefBlock &>(block).cachedTitle());
    case BlockKind::toggle: {
        const auto &toggle = static_cast<const ToggleBlock &>(block);
        addLine(lines, toggle.title());
        return addTextLines(lines, toggle.children());
    }
    case BlockKind::columnContainer:
        for (const auto &column : static_cast<const ColumnContainerBlock &>(block).columns())
            addTextLines(lines, column.blocks());
        return;
    case BlockKind::table:
        for (const auto &row : static_cast<const TableBlock &>(block).cells())
            for (const auto &cell : row)
                addLine(lines, cell);
        return;
    case BlockKind::database: {
        const auto &database = static_cast<const DatabaseBlock &>(block);
        addLine(lines, database.title());
        // The cells the table shows as text, past the first column, which shows the row's title.
        std::set<std::string> shown;
        for (qsizetype i = 1; i < database.columns().size(); ++i) {
            const DbColumn &column = database.columns()[i];
            // Cells of other column types are skipped, since what they store need not be readable:
            // a select cell, for one, holds an option id and not the label. The ids are converted
            // to UTF-8 once here to match the keys of the row values.
            if (column.type() == DbPropertyType::text || column.type() == DbPropertyType::number)
                shown.insert(json_text::toUtf8(column.id()));
        }
        for (const auto &row : database.rows()) {
            addLine(lines, row.cachedTitle());
            // Goes through the values the row holds, not through the columns, so a value whose
            // column no longer exists is skipped. A null cell displays as an empty string, which
            // addLine drops.
            for (auto cell = row.values().begin(); cell != row.values().end(); ++cell)
                if (shown.contains(cell.key())) addLine(lines, DbNumberValue::display(&cell.value()));
        }
        return;
    }
    case BlockKind::divider:
    case BlockKind::image:
    case BlockKind::unknown:
        return;
    }
}

void addTextLines(QStringList &lines, const BlockList &blocks) {
    for (const auto &block : blocks)
        addTextLines(lines, *block);
}

} // namespace

QStringList textLinesOf(const EditorDocument &document) {
    QStringList lines;
    addTextLines(lines, document.blocks());
    // A page without a canvas has a null pointer here and ends with its block texts.
    if (const ScenePtr &canvas = document.canvas()) {
        for (const NodePtr &node : canvas->nodes()) {
            // Blocks placed on the canvas go through the same walk as page blocks, so a toggle or
            // table on a card gives all its texts. Nodes that are neither cards nor shapes add
            // nothing.
            if (const auto *card = node->as<BlockNode>()) addTextLines(lines, *card->block());
            if (const auto *shape = node->as<ShapeNode>()) addLine(lines, shape->text());
        }
        for (const CanvasEdge &edge : canvas->edges())
            addLine(lines, edge.label());
    }
    return lines;
}
