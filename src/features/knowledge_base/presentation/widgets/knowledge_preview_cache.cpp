#include "features/knowledge_base/presentation/widgets/knowledge_preview_cache.h"

#include "core/async/worker.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <functional>

namespace {

QString previewOf(const QString &content) {
    return KnowledgeContentUtils::getContentPreview(content).value_or(QString());
}

QCoro::Task<> computePreview(Lifetime::Watch self, QString content, std::function<void(QString)> done) {
    auto working = runInWorker([content] { return previewOf(content); });
    QString preview = co_await std::move(working);
    if (!self) co_return;
    done(std::move(preview));
}

} // namespace

KnowledgePreviewCache &KnowledgePreviewCache::instance() {
    // Never destroyed: workers may still answer while the process ends.
    static auto *cache = new KnowledgePreviewCache;
    return *cache;
}

KnowledgePreviewCache::KnowledgePreviewCache(QObject *parent) : QObject(parent) {}

bool KnowledgePreviewCache::isReady(const KnowledgeItem &item) const {
    const auto found = m_entries.constFind(item.id());
    return found != m_entries.constEnd() && found->preview && found->content == item.content();
}

std::optional<QString> KnowledgePreviewCache::preview(const KnowledgeItem &item) {
    Entry &entry = m_entries[item.id()];
    const bool known = entry.preview || entry.working;
    const bool changed =
        known && entry.content.constData() != item.content().constData() && entry.content != item.content();
    // An equal text of a newer list takes the place of the one kept, which can then go: a page
    // of pictures is not held twice for its preview.
    entry.content = item.content();
    if (changed) {
        if (entry.preview) entry.stalePreview = entry.preview;
        entry.preview.reset();
        entry.working = false;
    } else if (entry.preview) {
        return entry.preview;
    }
    if (item.content().isEmpty()) {
        entry.preview = QString();
        entry.stalePreview.reset();
        return entry.preview;
    }
    if (!entry.working) start(item.id(), item.content());
    // A worker may have answered before the wait began; the answer is then here already.
    return entry.preview ? entry.preview : entry.stalePreview;
}

void KnowledgePreviewCache::start(const QString &id, const QString &content) {
    m_entries[id].working = true;
    ++m_pending;
    computePreview(m_lifetime.watch(), content, [this, id, content](QString preview) {
        --m_pending;
        ++m_computed;
        auto found = m_entries.find(id);
        // A newer content of the page started its own work; this answer is for an older one.
        if (found == m_entries.end() || found->content != content) return;
        found->working = false;
        found->preview = std::move(preview);
        found->stalePreview.reset();
        emit previewReady(id);
    });
}
