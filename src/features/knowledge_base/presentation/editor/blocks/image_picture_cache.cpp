#include "features/knowledge_base/presentation/editor/blocks/image_picture_cache.h"

#include <QtMath>

#include <algorithm>

namespace {
// Two sizes of one picture are kept: the one shown and the one it is being resized from.
constexpr int kSizesPerPicture = 2;
} // namespace

ImagePictureCache::ImagePictureCache(qint64 byteBudget) : m_budget(byteBudget) {}

ImagePictureCache &ImagePictureCache::shared() {
    static ImagePictureCache cache;
    return cache;
}

bool ImagePictureCache::sameText(const QString &a, const QString &b) {
    return a.size() == b.size() && a.constData() == b.constData();
}

std::optional<ImagePictureCache::Picture> ImagePictureCache::find(const QString &data, QSize deviceSize,
                                                                  double radius) const {
    for (Entry &entry : m_entries) {
        if (sameText(entry.data, data) && entry.picture.image.size() == deviceSize &&
            qFuzzyCompare(entry.picture.radius + 1, radius + 1)) {
            entry.lastUse = ++m_uses;
            return entry.picture;
        }
    }
    return std::nullopt;
}

std::optional<ImagePictureCache::Picture> ImagePictureCache::largest(const QString &data) const {
    Entry *best = nullptr;
    for (Entry &entry : m_entries) {
        if (!sameText(entry.data, data)) continue;
        if (!best || entry.picture.image.width() > best->picture.image.width()) best = &entry;
    }
    if (!best) return std::nullopt;
    best->lastUse = ++m_uses;
    return best->picture;
}

void ImagePictureCache::insert(const QString &data, Picture picture) {
    if (picture.image.isNull() || data.isEmpty()) return;
    m_entries.removeIf([&](const Entry &entry) {
        return sameText(entry.data, data) && entry.picture.image.size() == picture.image.size();
    });
    m_entries.append({data, std::move(picture), ++m_uses});
    prune();
}

void ImagePictureCache::clear() {
    m_entries.clear();
}

qint64 ImagePictureCache::bytes() const {
    qint64 total = 0;
    for (const Entry &entry : m_entries)
        total += entry.picture.image.sizeInBytes();
    return total;
}

void ImagePictureCache::prune() {
    // A text only the cache still holds can never be asked for again.
    m_entries.removeIf([](const Entry &entry) { return entry.data.isDetached(); });
    // The oldest sizes of one picture go first, then the least recently used pictures.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry &a, const Entry &b) { return a.lastUse > b.lastUse; });
    QList<Entry> kept;
    qint64 total = 0;
    for (Entry &entry : m_entries) {
        const int sizes = int(std::count_if(kept.cbegin(), kept.cend(),
                                            [&](const Entry &k) { return sameText(k.data, entry.data); }));
        if (sizes >= kSizesPerPicture) continue;
        // The newest picture is always kept, however large.
        if (!kept.isEmpty() && total + entry.picture.image.sizeInBytes() > m_budget) continue;
        total += entry.picture.image.sizeInBytes();
        kept.append(std::move(entry));
    }
    m_entries = std::move(kept);
}
