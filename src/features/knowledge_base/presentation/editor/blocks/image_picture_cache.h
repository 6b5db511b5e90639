#pragma once

#include "features/knowledge_base/domain/document/image_block.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <memory>
#include <optional>

// Pictures of image blocks made ready for the screen: decoded, scaled to their box in device
// pixels and cut round, so painting is a copy and a view scrolled back in shows its picture at
// once. UI thread only.
//
// A picture belongs to the very text of the blocks it was made for, matched by identity without
// hashing megabytes: a text that is shared cannot change. The cache holds the blocks weakly, never
// their text: once the last of them has gone (its page closed, its block changed) the text is
// freed and its pictures are dropped.
class ImagePictureCache final {
public:
    static constexpr qint64 kDefaultBudget = 128LL * 1024 * 1024;
    using Block = std::shared_ptr<const ImageBlock>;

    struct Picture {
        QImage image;
        // The picture's own size, before scaling.
        QSize natural;
        // The corner radius cut into it, in device pixels.
        double radius = 0;
    };

    explicit ImagePictureCache(qint64 byteBudget = kDefaultBudget);

    // The one the image views share.
    static ImagePictureCache &shared();

    // The picture of this block's text at exactly this device size and radius.
    std::optional<Picture> find(const Block &block, QSize deviceSize, double radius) const;
    // The largest picture of this block's text at any size: shown stretched while the right size
    // is made, and the source a smaller size is scaled from.
    std::optional<Picture> largest(const Block &block) const;
    void insert(const Block &block, Picture picture);
    // Drops the pictures whose blocks have all gone.
    void dropUnused();
    void clear();

    qint64 bytes() const;
    int count() const { return int(m_entries.size()); }

private:
    struct Entry {
        // The blocks this picture was made or asked for; the text is theirs.
        QList<std::weak_ptr<const ImageBlock>> blocks;
        // The text's identity, meaningful only while one of `blocks` lives.
        const QChar *text = nullptr;
        qsizetype length = 0;
        Picture picture;
        quint64 lastUse = 0;
    };
    // Whether the entry is a picture of this block's text; a block that shares the text joins it.
    static bool isOf(Entry &entry, const Block &block);
    static bool isAlive(const Entry &entry);
    void prune();

    qint64 m_budget;
    // A handful of entries per page: a list is searched faster than a hash of megabytes is made.
    mutable QList<Entry> m_entries;
    mutable quint64 m_uses = 0;
};
