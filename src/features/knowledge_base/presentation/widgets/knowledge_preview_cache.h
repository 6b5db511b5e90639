#pragma once

#include "core/async/lifetime.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class KnowledgeItem;

// The card previews of all knowledge screens, one per page and content. Reading large page
// content takes far longer than a frame, so a missing preview is worked out on a worker and
// announced by `previewReady`; until then the card shows the page's previous preview, if any.
// Lives on the UI thread.
class KnowledgePreviewCache final : public QObject {
    Q_OBJECT
public:
    static KnowledgePreviewCache &instance();

    explicit KnowledgePreviewCache(QObject *parent = nullptr);
    ~KnowledgePreviewCache() override { m_lifetime.end(); }

    // The preview of the page's content when known; starts the work otherwise.
    std::optional<QString> preview(const KnowledgeItem &item);
    // Whether the page's current content has its preview.
    bool isReady(const KnowledgeItem &item) const;
    // Pages whose preview is being worked out.
    int pendingCount() const { return m_pending; }
    // How many previews were worked out (each content once).
    int computedCount() const { return m_computed; }

signals:
    void previewReady(const QString &id);

private:
    struct Entry {
        QString content;
        std::optional<QString> preview;
        std::optional<QString> stalePreview;
        bool working = false;
    };
    void start(const QString &id, const QString &content);

    QHash<QString, Entry> m_entries;
    int m_pending = 0;
    int m_computed = 0;
    Lifetime m_lifetime;
};
