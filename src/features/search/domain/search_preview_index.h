#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class KnowledgeItem;

// The plain-text previews the search shows and matches, worked out once per page and update
// time instead of on every keystroke. Pages whose preview is not known yet (the computation
// answers none) are asked again next time.
class SearchPreviewIndex {
public:
    using Compute = std::function<std::optional<QString>(const KnowledgeItem &)>;

    explicit SearchPreviewIndex(Compute compute);

    // Null while the page's preview is not known.
    const QString *previewOf(const KnowledgeItem &item);
    int computedCount() const { return m_computed; }

private:
    struct Entry {
        std::optional<QDateTime> updatedAt;
        qsizetype contentSize = 0;
        QString preview;
    };
    Compute m_compute;
    QHash<QString, Entry> m_entries;
    int m_computed = 0;
};
