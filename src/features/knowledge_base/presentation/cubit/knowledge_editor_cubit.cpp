#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"

#include "core/async/detached.h"
#include "core/async/worker.h"
#include "core/clock/clock.h"
#include "features/knowledge_base/domain/canvas/canvas_conversion.h"
#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"

namespace {

const QString kUntitled = QStringLiteral("Untitled");

QString cutName(const QString &text) {
    if (text.size() <= KnowledgeEditorCubit::kMaxNameLength) return text;
    qsizetype length = KnowledgeEditorCubit::kMaxNameLength;
    if (text.at(length - 1).isHighSurrogate()) --length;
    return text.left(length);
}

} // namespace

KnowledgeEditorCubit::KnowledgeEditorCubit(QStringList initialTagIds, std::optional<KnowledgeItem> item,
                                           KnowledgeBloc &knowledgeBloc, Clock &clock, QObject *parent)
    : Cubit(KnowledgeEditorState::initial(initialTagIds, item, clock), parent),
      m_knowledgeBloc(knowledgeBloc), m_clock(clock), m_storedName(item ? item->title() : kUntitled) {
    m_itemsConnection = connect(&m_knowledgeBloc, &StateHolder::stateChanged, this, [this] {
        if (const auto *loaded = std::get_if<KnowledgeLoaded>(&m_knowledgeBloc.state()))
            reconcileIncoming(*loaded);
    });
}

KnowledgeEditorCubit::~KnowledgeEditorCubit() {
    m_lifetime.end();
}

void KnowledgeEditorCubit::mark(KnowledgeEditorState next) {
    next.isDirty = true;
    emitState(std::move(next));
}

void KnowledgeEditorCubit::setTitle(const QString &title) {
    auto next = state();
    next.title = title;
    mark(std::move(next));
    scheduleAutoSave();
}

void KnowledgeEditorCubit::setContent(const QString &content) {
    auto next = state();
    next.content = content;
    next.document = nullptr;
    mark(std::move(next));
    scheduleAutoSave();
}

void KnowledgeEditorCubit::setDocument(DocumentPtr document) {
    auto next = state();
    next.content.clear();
    next.document = std::move(document);
    mark(std::move(next));
    scheduleAutoSave();
}

void KnowledgeEditorCubit::setIcon(const std::optional<QString> &iconName) {
    auto next = state();
    next.selectedIconName = iconName;
    mark(std::move(next));
    scheduleAutoSave();
}

void KnowledgeEditorCubit::setTags(const QStringList &tagIds) {
    auto next = state();
    next.selectedTagIds = tagIds;
    mark(std::move(next));
    scheduleAutoSave();
}

void KnowledgeEditorCubit::toggleFavorite() {
    auto next = state();
    next.isFavorite = !next.isFavorite;
    mark(std::move(next));
    scheduleAutoSave();
}

void KnowledgeEditorCubit::setFullWidth(bool fullWidth) {
    auto next = state();
    next.isFullWidth = fullWidth;
    mark(std::move(next));
    performSaveInBackground();
}

void KnowledgeEditorCubit::setHideFromGraph(bool hide) {
    auto next = state();
    next.hideFromGraph = hide;
    mark(std::move(next));
    performSaveInBackground();
}

void KnowledgeEditorCubit::toggleEditorMode() {
    const auto document = state().readDocument();
    if (!document) return;
    setDocument((*document)->mode() == EditorMode::canvas ? exitCanvas(*document) : enterCanvas(*document));
}

std::optional<KnowledgeItem> KnowledgeEditorCubit::trySave() {
    m_autoSave.cancel();
    return performSave();
}

void KnowledgeEditorCubit::tryDelete() {
    m_autoSave.cancel();
    m_knowledgeBloc.add(DeleteKnowledgeItemEvent{state().id});
    auto next = state();
    next.isDeleted = true;
    emitState(std::move(next));
}

void KnowledgeEditorCubit::onClose() {
    QObject::disconnect(m_itemsConnection);
    if (m_autoSave.isActive()) {
        m_autoSave.cancel();
        performSave();
    }
}

void KnowledgeEditorCubit::scheduleAutoSave() {
    if (isClosed()) return;
    m_autoSave = m_clock.singleShot(kAutoSaveDelay, this, [this] {
        m_autoSave = Subscription();
        performSaveInBackground();
    });
}

QString KnowledgeEditorCubit::resolveName(const KnowledgeEditorState &state,
                                          const std::expected<DocumentPtr, QString> &document,
                                          const QString &storedName) {
    if (document && !(*document)->showTitle())
        return cutName(firstLineOfText((*document)->blocks()).value_or(kUntitled));
    // Unreadable content names the page by its typed title too.
    if (state.title.isEmpty()) return kUntitled;
    // The store refuses a blank title, which would leave the page unsaved while it looks saved.
    if (state.title.trimmed().isEmpty()) return storedName.trimmed().isEmpty() ? kUntitled : storedName;
    return cutName(state.title);
}

std::optional<qint64> KnowledgeEditorCubit::currentSortOrder() const {
    if (!state().item) return std::nullopt;
    // The order as loaded now: a reorder made while the page was open must not be undone.
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&m_knowledgeBloc.state())) {
        for (const auto &page : loaded->items) {
            if (page.id() == state().id) return page.sortOrder();
        }
    }
    return state().item->sortOrder();
}

KnowledgeItem KnowledgeEditorCubit::buildItem(const KnowledgeEditorState &s, const QString &content,
                                              const QString &name, const QDateTime &now) const {
    return KnowledgeItem({.id = s.id,
                          .title = name,
                          .content = content,
                          .parentId = s.parentId,
                          .iconName = s.selectedIconName,
                          .tagIds = s.selectedTagIds,
                          .createdAt = s.createdAt,
                          .updatedAt = now,
                          .sortOrder = currentSortOrder(),
                          .isFavorite = s.isFavorite,
                          .isFullWidth = s.isFullWidth,
                          .hideFromGraph = s.hideFromGraph});
}

void KnowledgeEditorCubit::send(const KnowledgeItem &page, quint64 sequence) {
    if (sequence <= m_sentSequence) return;
    m_sentSequence = sequence;
    m_storedName = page.title();
    if (state().item) {
        m_knowledgeBloc.add(UpdateKnowledgeItemEvent{page});
    } else {
        m_knowledgeBloc.add(AddKnowledgeItemEvent{page});
    }
}

std::optional<KnowledgeItem> KnowledgeEditorCubit::performSave() {
    if (state().isDeleted) return std::nullopt;
    const QDateTime now = m_clock.now();
    const auto &s = state();
    const KnowledgeItem page =
        buildItem(s, s.contentText(), resolveName(s, s.readDocument(), m_storedName), now);
    m_lastOwnSaveAt = now;
    send(page, ++m_saveSequence);
    auto next = state();
    next.lastSavedAt = now;
    next.isDirty = false;
    // A closed holder emits nothing, but the save above has gone out.
    emitState(std::move(next));
    return page;
}

void KnowledgeEditorCubit::performSaveInBackground() {
    if (state().isDeleted || isClosed()) return;
    const KnowledgeEditorState snapshot = state();
    if (!snapshot.document) {
        performSave();
        return;
    }
    const QDateTime now = m_clock.now();
    const quint64 sequence = ++m_saveSequence;
    m_lastOwnSaveAt = now;
    auto next = state();
    next.lastSavedAt = now;
    next.isDirty = false;
    emitState(std::move(next));
    startDetached(
        [](KnowledgeEditorCubit *self, Lifetime::Watch alive, KnowledgeEditorState s, QDateTime at,
           quint64 seq, QString storedName) -> QCoro::Task<> {
            const DocumentPtr document = s.document;
            auto work = runInWorker([document, s, storedName] {
                return std::pair{BlockSerializer::serialize(*document),
                                 resolveName(s, std::expected<DocumentPtr, QString>(document), storedName)};
            });
            auto [content, name] = co_await std::move(work);
            if (!alive || self->state().isDeleted) co_return;
            self->send(self->buildItem(s, content, name, at), seq);
        }(this, m_lifetime.watch(), snapshot, now, sequence, m_storedName),
        Logger(QStringLiteral("KnowledgeEditorCubit")));
}

void KnowledgeEditorCubit::reconcileIncoming(const KnowledgeLoaded &loaded) {
    if (isClosed() || m_autoSave.isActive()) return;
    const auto &s = state();
    const auto found = std::find_if(loaded.items.cbegin(), loaded.items.cend(),
                                    [&](const KnowledgeItem &page) { return page.id() == s.id; });
    if (found == loaded.items.cend() || !found->updatedAt()) return;
    const QDateTime now = m_clock.now();
    if (m_lastOwnSaveAt && m_lastOwnSaveAt->msecsTo(now) < kOwnSaveQuiet.count()) return;
    // Only a newer copy: one that merely differs may predate a save the store refused.
    if (s.lastSavedAt && *found->updatedAt() <= *s.lastSavedAt) return;
    if (!s.lastSavedAt) return;
    auto next = s;
    next.title = found->title();
    next.content = found->content();
    next.document = nullptr;
    next.isFavorite = found->isFavorite();
    next.isFullWidth = found->isFullWidth();
    next.hideFromGraph = found->hideFromGraph();
    next.selectedTagIds = found->tagIds();
    next.selectedIconName = found->iconName();
    next.lastSavedAt = found->updatedAt();
    next.isDirty = false;
    m_storedName = found->title();
    emitState(std::move(next));
}
