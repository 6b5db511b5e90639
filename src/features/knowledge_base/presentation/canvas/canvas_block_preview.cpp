/*
 * Gives each kind of document block an icon and a one-line label for its preview. metaFor switches
 * on the block's kind and prefers the block's own text, falling back to a localized name when that
 * is empty. Image labels show a size, which means decoding the image data, so the sizes are cached
 * per block between calls.
 */
#include "features/knowledge_base/presentation/canvas/canvas_block_preview.h"

#include "core/l10n/app_localizations.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QByteArray>

#include <cmath>

namespace {

constexpr AppIcon kToggleIcon = AppIcon::filled(0xE5DF);
constexpr AppIcon kTableIcon = AppIcon::outlined(0xE265);
constexpr AppIcon kPageIcon = AppIcon::outlined(0xE873);
constexpr AppIcon kImageIcon = AppIcon::outlined(0xE3F4);
constexpr AppIcon kDatabaseIcon = AppIcon::filled(0xE3EC);
constexpr AppIcon kColumnsIcon = AppIcon::outlined(0xE8EC);
constexpr AppIcon kCodeIcon = AppIcon::filled(0xE86F);
constexpr AppIcon kCalloutIcon = AppIcon::filled(0xE88F);
constexpr AppIcon kUnknownIcon = AppIcon::filled(0xE8FD);
constexpr AppIcon kDividerIcon = AppIcon::filled(0xF108);
constexpr AppIcon kTextIcon = AppIcon::filled(0xE26C);

// The error variant leaves the switch and is answered by the last line, so the function returns a
// text for any value it is given.
QString calloutFallback(CalloutVariant variant, const AppLocalizations &texts) {
    switch (variant) {
    case CalloutVariant::info:
        return texts.canvasCalloutInfo();
    case CalloutVariant::warning:
        return texts.canvasCalloutWarning();
    case CalloutVariant::success:
        return texts.canvasCalloutSuccess();
    case CalloutVariant::error:
        break;
    }
    return texts.canvasCalloutError();
}

} // namespace

// Rounds to the nearest whole kilobyte, halves upwards: 1536 decoded bytes are 1.5 and give 2,
// while 511 bytes give 0. Data that is not valid base64 also gives 0.
int CanvasBlockPreview::kilobytes(const QString &base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return 0;
    return static_cast<int>(std::floor(static_cast<double>(decoded.decoded.size()) / 1024 + 0.5));
}

// Keyed by the block's address, with a reference that does not keep the block alive. An entry
// counts only if that reference still leads to this very block; otherwise the address has been
// reused, and the size is worked out again and replaces the entry.
int CanvasBlockPreview::cachedKilobytes(const BlockPtr &block, const QString &data) {
    auto found = m_sizes.find(block.get());
    if (found != m_sizes.end() && found->block.lock() == block) return found->kilobytes;
    // Blocks are immutable, so a live pointer names the same data; a reused address is not.
    const int kb = kilobytes(data);
    m_sizes.insert(block.get(), {block, kb});
    // Entries of destroyed blocks are swept out only once the cache passes 4096. Live blocks stay,
    // so with more than 4096 of them the cache remains above that number and each further
    // insertion sweeps again.
    if (m_sizes.size() > 4096) {
        for (auto it = m_sizes.begin(); it != m_sizes.end();)
            it = it->block.expired() ? m_sizes.erase(it) : std::next(it);
    }
    return kb;
}

// The block must not be null. Each cast relies on the kind matching the block's class, so a case
// and its `as` type have to change together.
CanvasBlockPreview::Meta CanvasBlockPreview::metaFor(const BlockPtr &block, const AppLocalizations &texts) {
    switch (block->kind()) {
    case BlockKind::toggle: {
        const auto &title = block->as<ToggleBlock>()->title();
        return {kToggleIcon, title.isEmpty() ? texts.canvasToggleList() : title};
    }
    case BlockKind::table: {
        const auto *table = block->as<TableBlock>();
        // The size is given as rows first, then columns; the number of cell lists is the row
        // count.
        return {kTableIcon,
                texts.canvasTableSize(static_cast<int>(table->cells().size()), table->columnCount())};
    }
    case BlockKind::pageRef: {
        const auto &title = block->as<PageRefBlock>()->cachedTitle();
        return {kPageIcon, title.isEmpty() ? texts.canvasSubPage() : title};
    }
    case BlockKind::image: {
        const auto &data = block->as<ImageBlock>()->data();
        // Empty data gets the plain label, without a size and without touching the cache.
        if (data.isEmpty()) return {kImageIcon, texts.canvasImage()};
        return {kImageIcon, texts.canvasImageWithSize(cachedKilobytes(block, data))};
    }
    case BlockKind::database:
        return {kDatabaseIcon,
                texts.canvasDatabaseRows(static_cast<int>(block->as<DatabaseBlock>()->rows().size()))};
    case BlockKind::columnContainer:
        return {kColumnsIcon, texts.canvasColumnsCount(
                                  static_cast<int>(block->as<ColumnContainerBlock>()->columns().size()))};
    case BlockKind::code: {
        const auto &language = block->as<CodeBlock>()->language();
        return {kCodeIcon,
                language.isEmpty() ? texts.canvasCodeBlock() : texts.canvasCodeWithLanguage(language)};
    }
    case BlockKind::callout: {
        const auto *callout = block->as<CalloutBlock>();
        // A callout shows its own text whole; shortening a long one is not done here.
        return {kCalloutIcon,
                callout->text().isEmpty() ? calloutFallback(callout->variant(), texts) : callout->text()};
    }
    case BlockKind::unknown:
        return {kUnknownIcon, texts.canvasUnsupportedBlock()};
    case BlockKind::divider:
        return {kDividerIcon, texts.canvasDivider()};
    case BlockKind::text:
        break;
    }
    // Text blocks leave the switch and land here, as would a kind without a case of its own.
    return {kTextIcon, texts.canvasTextBlock()};
}
