#pragma once

#include "features/knowledge_base/presentation/editor/block_row_view.h"

#include <functional>
#include <map>
#include <memory>

// Which view each kind of non-text block gets in the editor. Text blocks, toggles and columns are
// the editor's own; every other kind is looked up here, so a new kind of view is plugged in by
// registering it, without touching the editor. Kinds without a view show a plain card.
class BlockRowViewFactory {
public:
    using Make = std::function<std::unique_ptr<BlockRowView>()>;

    // The views that ship with the editor: the sub-page line, the divider and the plain card for
    // every kind whose own view is not registered.
    static BlockRowViewFactory standard();

    // A later registration for the same kind replaces the earlier one.
    void add(BlockKind kind, Make make);
    bool has(BlockKind kind) const { return m_makers.contains(kind); }
    // A new view for the kind; the plain card when none is registered.
    std::unique_ptr<BlockRowView> make(BlockKind kind) const;

private:
    std::map<BlockKind, Make> m_makers;
};
