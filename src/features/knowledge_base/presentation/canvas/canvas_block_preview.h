#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"
#include "shared/utils/app_icon.h"

#include <QHash>
#include <QString>

#include <memory>

class AppLocalizations;

// The read-only line a block card shows for a block that is edited in document mode: an icon
// and a label. Image sizes are decoded once per block.
class CanvasBlockPreview {
public:
    struct Meta {
        AppIcon icon;
        QString label;
    };

    Meta metaFor(const BlockPtr &block, const AppLocalizations &texts);
    // The decoded size in KB, rounded half away from zero; data that is not valid base64 counts 0.
    static int kilobytes(const QString &base64);

private:
    int cachedKilobytes(const BlockPtr &block, const QString &data);

    struct CachedSize {
        std::weak_ptr<const EditorBlock> block;
        int kilobytes = 0;
    };
    QHash<const EditorBlock *, CachedSize> m_sizes;
};
