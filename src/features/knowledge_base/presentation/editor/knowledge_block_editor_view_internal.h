#pragma once

// What the block editor view's files share.
namespace knowledge_block_editor_view_internal {

// Below this editor width the editor is narrow.
inline constexpr double kNarrowEditor = 800;

} // namespace knowledge_block_editor_view_internal
