#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// Pictures of image blocks made ready for the screen: decoded, scaled to their box in device
// pixels and cut round, so painting is a copy and a view scrolled back in shows its picture at
// once. UI thread only.
//
// A picture belongs to the very text it came from: an entry keeps that text shared, and a text
// that is shared cannot change, so a match by identity is exact without hashing megabytes. Once
// only the cache holds a text (its page closed, its block changed) the entry goes.
class ImagePictureCache final {
public:
    static constexpr qint64 kDefaultBudget = 128LL * 1024 * 1024;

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

    // The picture of this data at exactly this device size and radius.
    std::optional<Picture> find(const QString &data, QSize deviceSize, double radius) const;
    // The largest picture of this data at any size: shown stretched while the right size is made,
    // and the source a smaller size is scaled from.
    std::optional<Picture> largest(const QString &data) const;
    void insert(const QString &data, Picture picture);
    void clear();

    qint64 bytes() const;
    int count() const { return int(m_entries.size()); }

private:
    struct Entry {
        QString data;
        Picture picture;
        quint64 lastUse = 0;
    };
    static bool sameText(const QString &a, const QString &b);
    void prune();

    qint64 m_budget;
    // A handful of entries per page: a list is searched faster than a hash of megabytes is made.
    mutable QList<Entry> m_entries;
    mutable quint64 m_uses = 0;
};
