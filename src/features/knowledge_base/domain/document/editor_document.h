#pragma once

#include "features/knowledge_base/domain/document/document_enums.h"
#include "features/knowledge_base/domain/document/editor_block.h"

class CanvasScene;
using ScenePtr = std::shared_ptr<const CanvasScene>;

class EditorDocument;
// Documents are immutable; every edit gives a new one that shares what it did not touch.
using DocumentPtr = std::shared_ptr<const EditorDocument>;

struct EditorDocumentOptions {
    int version = 1;
    EditorMode mode = EditorMode::document;
    ScenePtr canvas;
    bool showTitle = true;
};

// One knowledge page's content.
class EditorDocument {
public:
    // A canvas left empty keeps the old one: a copy can never remove a scene.
    struct Changes {
        std::optional<BlockList> blocks;
        ScenePtr canvas;
        std::optional<EditorMode> mode;
        std::optional<bool> showTitle;
    };

    EditorDocument(BlockList blocks, EditorDocumentOptions options);
    static DocumentPtr create(BlockList blocks, EditorDocumentOptions options = {});

    // Stored format version.
    int version() const { return m_version; }
    EditorMode mode() const { return m_mode; }
    const BlockList &blocks() const { return m_blocks; }
    // Null when the page has no scene; kept while the page is back in document mode.
    const ScenePtr &canvas() const { return m_canvas; }
    bool showTitle() const { return m_showTitle; }

    DocumentPtr copyWith(const Changes &changes) const;

private:
    int m_version;
    EditorMode m_mode;
    BlockList m_blocks;
    ScenePtr m_canvas;
    bool m_showTitle;
};
