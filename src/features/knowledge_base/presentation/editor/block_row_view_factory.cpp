/*
 * Keeps one maker function per block kind and calls it for each view asked for; the standard set
 * registers two kinds, so has() is false there for every kind that falls back to the card.
 */
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"

#include "features/knowledge_base/presentation/editor/divider_block_row_view.h"
#include "features/knowledge_base/presentation/editor/placeholder_block_row_view.h"
#include "features/knowledge_base/presentation/editor/sub_page_block_row_view.h"

BlockRowViewFactory BlockRowViewFactory::standard() {
    BlockRowViewFactory factory;
    factory.add(BlockKind::pageRef, [] { return std::make_unique<SubPageBlockRowView>(); });
    factory.add(BlockKind::divider, [] { return std::make_unique<DividerBlockRowView>(); });
    return factory;
}

void BlockRowViewFactory::add(BlockKind kind, Make make) {
    m_makers[kind] = std::move(make);
}

std::unique_ptr<BlockRowView> BlockRowViewFactory::make(BlockKind kind) const {
    if (const auto it = m_makers.find(kind); it != m_makers.end()) {
        // A maker that returns null also ends at the card below.
        if (auto view = it->second()) return view;
    }
    return std::make_unique<PlaceholderBlockRowView>();
}
