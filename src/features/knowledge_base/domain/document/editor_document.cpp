#include "features/knowledge_base/domain/document/editor_document.h"

EditorDocument::EditorDocument(BlockList blocks, EditorDocumentOptions options)
    : m_version(options.version), m_mode(options.mode), m_blocks(std::move(blocks)),
      m_canvas(std::move(options.canvas)), m_showTitle(options.showTitle) {}

DocumentPtr EditorDocument::create(BlockList blocks, EditorDocumentOptions options) {
    return std::make_shared<const EditorDocument>(std::move(blocks), std::move(options));
}

DocumentPtr EditorDocument::copyWith(const Changes &changes) const {
    return create(changes.blocks.value_or(m_blocks), {.version = m_version,
                                                      .mode = changes.mode.value_or(m_mode),
                                                      .canvas = changes.canvas ? changes.canvas : m_canvas,
                                                      .showTitle = changes.showTitle.value_or(m_showTitle)});
}
