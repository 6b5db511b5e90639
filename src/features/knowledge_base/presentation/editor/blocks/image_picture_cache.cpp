/*
 * Keeps finished pictures in one list, found by the address and length of their block's text and
 * dropped when those blocks are gone or room runs out. Each lookup and insert passes through isOf,
 * which also records the asking block as a holder. A shared use counter stamps entries as they are
 * returned or added, and prune, run after each insert, orders by that stamp.
 */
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

bool ImagePictureCache::isAlive(const Entry &entry) {
    return std::any_of(entry.blocks.cbegin(), entry.blocks.cend(),
                       [](const std::weak_ptr<const ImageBlock> &block) { return !block.expired(); });
}

// Changes the entry on a match: a block sharing the text is added to its holders, so the picture
// outlives the block it was made for.
bool ImagePictureCache::isOf(Entry &entry, const Block &block) {
    if (!block || block->data().constData() != entry.text || block->data().size() != entry.length)
        return false;
    // With every block of the entry gone its text may be freed and the address taken by another.
    if (!isAlive(entry)) return false;
    const bool known = std::any_of(entry.blocks.cbegin(), entry.blocks.cend(),
                                   [&](const std::weak_ptr<const ImageBlock> &held) {
                                       // Neither ordering before the other means both pointers
                                       // share one owner, which is tested without locking the weak
                                       // one.
                                       return !held.owner_before(block) && !block.owner_before(held);
                                   });
    if (!known) entry.blocks.append(block);
    return true;
}

std::optional<ImagePictureCache::Picture> ImagePictureCache::find(const Block &block, QSize deviceSize,
                                                                  double radius) const {
    for (Entry &entry : m_entries) {
        // qFuzzyCompare is unreliable against zero, so one is added to both radii. isOf comes last
        // because it may add a holder.
        if (entry.picture.image.size() == deviceSize && qFuzzyCompare(entry.picture.radius + 1, radius + 1) &&
            isOf(entry, block)) {
            entry.lastUse = ++m_uses;
            return entry.picture;
        }
    }
    return std::nullopt;
}

std::optional<ImagePictureCache::Picture> ImagePictureCache::largest(const Block &block) const {
    Entry *best = nullptr;
    for (Entry &entry : m_entries) {
        // Every entry of this text gains the block as a holder, but only the widest is stamped as
        // used.
        if (!isOf(entry, block)) continue;
        if (!best || entry.picture.image.width() > best->picture.image.width()) best = &entry;
    }
    if (!best) return std::nullopt;
    best->lastUse = ++m_uses;
    return best->picture;
}

void ImagePictureCache::insert(const Block &block, Picture picture) {
    if (picture.image.isNull() || !block || block->data().isEmpty()) return;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        // Radius is not compared, so a picture cut with a new radius replaces the old one of the
        // same size.
        if (entry->picture.image.size() == picture.image.size() && isOf(*entry, block))
            entry = m_entries.erase(entry);
        else
            ++entry;
    }
    m_entries.append({.blocks = {block},
                      .text = block->data().constData(),
                      .length = block->data().size(),
                      .picture = std::move(picture),
                      .lastUse = ++m_uses});
    // The new entry has the highest stamp, so it sorts first and survives.
    prune();
}

void ImagePictureCache::dropUnused() {
    m_entries.removeIf([](const Entry &entry) { return !isAlive(entry); });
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
    // Must come first: the count below compares bare addresses, which mean nothing once the text
    // is freed.
    dropUnused();
    // The oldest sizes of one picture go first, then the least recently used pictures.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry &a, const Entry &b) { return a.lastUse > b.lastUse; });
    QList<Entry> kept;
    qint64 total = 0;
    for (Entry &entry : m_entries) {
        const int sizes = int(std::count_if(kept.cbegin(), kept.cend(), [&](const Entry &k) {
            return k.text == entry.text && k.length == entry.length;
        }));
        if (sizes >= kSizesPerPicture) continue;
        // The newest picture is always kept, however large.
        if (!kept.isEmpty() && total + entry.picture.image.sizeInBytes() > m_budget) continue;
        // Added before the move below, which leaves the entry's image unusable for counting.
        total += entry.picture.image.sizeInBytes();
        kept.append(std::move(entry));
    }
    m_entries = std::move(kept);
}
