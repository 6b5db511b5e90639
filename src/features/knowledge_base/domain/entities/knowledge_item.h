#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One page of the knowledge base. Soft deletion lives only in storage: the repository hands
// out live pages only, so the page carries no deletion flag. A page in a list holds no content
// (which may be megabytes of pictures), only its preview line and its text for search; a page read
// by its id holds it.
class KnowledgeItem {
public:
    struct Fields {
        // A random UUID, or the creation time in milliseconds for pages made in the editor.
        QString id;
        QString title;
        // The serialized block document, which may be empty; none when this copy was listed
        // without it. A write of a copy without content keeps what is stored.
        std::optional<QString> content;
        // The content's preview line, worked out where a list reads its pages; empty in a copy
        // that was not listed.
        QString preview;
        // What search finds in the content: the text of every block, a line each, without markup
        // or picture data; worked out and held as the preview is.
        QString searchText;
        std::optional<QString> parentId;
        // Carried through storage and backups only; pages made here leave it empty.
        QStringList tags;
        std::optional<QString> categoryId;
        std::optional<QString> iconName;
        QStringList tagIds;
        QDateTime createdAt;
        std::optional<QDateTime> updatedAt;
        std::optional<qint64> sortOrder;
        bool isFavorite = false;
        bool isFullWidth = false;
        bool hideFromGraph = false;
        std::optional<qint64> version;

        bool operator==(const Fields &) const = default;
    };

    // A copy can replace these but never clear them; every other field is kept.
    struct Changes {
        std::optional<QString> title;
        std::optional<qint64> sortOrder;
        std::optional<bool> isFavorite;
        std::optional<QDateTime> updatedAt;
    };

    explicit KnowledgeItem(Fields fields);

    KnowledgeItem copyWith(const Changes &changes) const;
    const Fields &fields() const { return m; }

    const QString &id() const { return m.id; }
    const QString &title() const { return m.title; }
    const std::optional<QString> &content() const { return m.content; }
    bool hasContent() const { return m.content.has_value(); }
    const QString &preview() const { return m.preview; }
    const QString &searchText() const { return m.searchText; }
    const std::optional<QString> &parentId() const { return m.parentId; }
    const QStringList &tags() const { return m.tags; }
    const std::optional<QString> &categoryId() const { return m.categoryId; }
    const std::optional<QString> &iconName() const { return m.iconName; }
    const QStringList &tagIds() const { return m.tagIds; }
    const QDateTime &createdAt() const { return m.createdAt; }
    const std::optional<QDateTime> &updatedAt() const { return m.updatedAt; }
    const std::optional<qint64> &sortOrder() const { return m.sortOrder; }
    bool isFavorite() const { return m.isFavorite; }
    bool isFullWidth() const { return m.isFullWidth; }
    bool hideFromGraph() const { return m.hideFromGraph; }
    const std::optional<qint64> &version() const { return m.version; }

    bool operator==(const KnowledgeItem &) const = default;

private:
    Fields m;
};

size_t qHash(const KnowledgeItem &item, size_t seed = 0);
