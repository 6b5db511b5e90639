#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"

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
      m_knowledgeBloc(knowledgeBloc), m_clock(clock), m_storedName(item ? item->title() : kUntitled),
      m_knownStamp(item ? item->updatedAt() : std::nullopt) {
    if (item) {
        m_stored = StoredCopy{.title = item->title(),
                              .content = item->content(),
                              .tagIds = item->tagIds(),
                              .iconName = item->iconName(),
                              .isFavorite = item->isFavorite(),
                              .isFullWidth = item->isFullWidth(),
                              .hideFromGraph = item->hideFromGraph()};
    }
    m_expected = m_stored;
    m_itemsConnection = connect(&m_knowledgeBloc, &StateHolder::stateChanged, this, [this] {
        if (const auto *loaded = std::get_if<KnowledgeLoaded>(&m_knowledgeBloc.state()))
            reconcileIncoming(*loaded);
    });
    if (state().isLoadingContent) loadContent();
}

KnowledgeEditorCubit::~KnowledgeEditorCubit() {
    m_lifetime.end();
}

void KnowledgeEditorCubit::loadContent() {
    QCoro::connect(m_knowledgeBloc.readPage(state().id), this,
                   [this](const Result<KnowledgeItem> &read) { takeLoadedContent(read); });
}

void KnowledgeEditorCubit::takeLoadedContent(const Result<KnowledgeItem> &read) {
    if (isClosed() || !state().isLoadingContent) return;
    auto next = state();
    if (!read && read.error().message() != u"knowledge.db.notFound") {
        // Shown without its text rather than as empty: a save would store the emptiness.
        next.loadFailure = read.error();
        emitState(std::move(next));
        return;
    }
    // A page the store has never held (its first save failed) has nothing to lose.
    const QString content = read ? read->content().value_or(QString()) : QString();
    next.isLoadingContent = false;
    next.loadFailure.reset();
    next.content = content;
    if (m_stored) m_stored->content = content;
    if (m_expected && !m_expected->content) m_expected->content = content;
    if (read) {
        // The store may hold a newer copy than the list the page was opened from; a name typed
        // meanwhile stays.
        const bool renamedHere =
            m_stored && m_expected && (next.title != m_stored->title || m_expected->title != m_stored->title);
        if (!renamedHere) {
            next.title = read->title();
            m_storedName = read->title();
            if (m_stored) m_stored->title = read->title();
            if (m_expected) m_expected->title = read->title();
        }
        if (read->updatedAt() && (!next.lastSavedAt || *read->updatedAt() > *next.lastSavedAt))
            next.lastSavedAt = read->updatedAt();
        m_knownStamp = read->updatedAt();
    }
    emitState(std::move(next));
    if (read) followStoredSettings(*read);
    // A copy stored while the text was read is newer than what was read.
    reconcileLater();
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
    if (!state().isContentKnown()) return;
    auto next = state();
    next.content = content;
    next.document = nullptr;
    mark(std::move(next));
    scheduleAutoSave();
}

void KnowledgeEditorCubit::setDocument(DocumentPtr document) {
    if (!state().isContentKnown()) return;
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
    if (!state().isContentKnown()) return;
    const auto document = documentOf(state());
    if (!document) return;
    setDocument((*document)->mode() == EditorMode::canvas ? exitCanvas(*document) : enterCanvas(*document));
}

std::optional<KnowledgeItem> KnowledgeEditorCubit::trySave() {
    cancelTimers();
    return performSave();
}

void KnowledgeEditorCubit::startSave() {
    cancelTimers();
    performSaveInBackground();
}

void KnowledgeEditorCubit::tryDelete() {
    cancelTimers();
    m_knowledgeBloc.add(DeleteKnowledgeItemEvent{state().id});
    auto next = state();
    next.isDeleted = true;
    emitState(std::move(next));
}

bool KnowledgeEditorCubit::hasUnsavedWork() const {
    const auto &s = state();
    if (s.isDeleted) return false;
    return m_autoSave.isActive() || m_longestUnsaved.isActive() || s.isSaving || s.saveFailure;
}

void KnowledgeEditorCubit::onClose() {
    QObject::disconnect(m_itemsConnection);
    const bool unsaved = m_autoSave.isActive() || m_longestUnsaved.isActive() || state().saveFailure;
    cancelTimers();
    // The bloc outlives the page and finishes the save; a save already handed on runs on.
    if (unsaved) performSaveInBackground();
}

void KnowledgeEditorCubit::scheduleAutoSave() {
    if (isClosed()) return;
    const auto save = [this] {
        cancelTimers();
        performSaveInBackground();
    };
    m_autoSave = m_clock.singleShot(kAutoSaveDelay, this, save);
    // The debounce restarts at every key; this one does not, so typing without a pause is
    // stored all the same.
    if (!m_longestUnsaved.isActive()) m_longestUnsaved = m_clock.singleShot(kLongestUnsaved, this, save);
}

void KnowledgeEditorCubit::cancelTimers() {
    m_autoSave.cancel();
    m_longestUnsaved.cancel();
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

std::expected<DocumentPtr, QString> KnowledgeEditorCubit::documentOf(const KnowledgeEditorState &s) {
    if (s.document) return s.document;
    // A page of pictures read again here would hold the window for as long as the reading takes.
    if (m_readDocument) {
        if (DocumentPtr read = m_readDocument(s.content)) return read;
    }
    ++m_contentReads;
    return s.readDocument();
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

KnowledgeItem KnowledgeEditorCubit::buildItem(const KnowledgeEditorState &s, std::optional<QString> content,
                                              const QString &name, const QDateTime &now) const {
    return KnowledgeItem({.id = s.id,
                          .title = name,
                          .content = std::move(content),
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

bool KnowledgeEditorCubit::settingsMatch(const KnowledgeEditorState &s) const {
    return m_expected && s.title == m_expected->title && s.selectedTagIds == m_expected->tagIds &&
           s.selectedIconName == m_expected->iconName && s.isFavorite == m_expected->isFavorite &&
           s.isFullWidth == m_expected->isFullWidth && s.hideFromGraph == m_expected->hideFromGraph;
}

bool KnowledgeEditorCubit::contentKnownToMatch(const KnowledgeEditorState &s) const {
    if (!m_expected) return false;
    if (s.document && s.document == m_expected->document) return true;
    return !s.document && m_expected->content && s.content == *m_expected->content;
}

bool KnowledgeEditorCubit::textKnownStored(const KnowledgeEditorState &s) const {
    // A save on its way may carry a text the store does not hold yet.
    if (!s.item || s.isSaving || !m_stored || !m_stored->content || s.title != m_stored->title) return false;
    if (s.document) return s.document == m_stored->document;
    const QString &stored = *m_stored->content;
    return s.content.constData() == stored.constData() && s.content.size() == stored.size();
}

KnowledgeItem KnowledgeEditorCubit::sendSettings(const KnowledgeEditorState &s) {
    const QDateTime now = m_clock.now();
    // Without content while it is not known here; the store keeps its own.
    KnowledgeItem page = buildItem(s, m_stored ? m_stored->content : std::nullopt, m_storedName, now);
    send(page, s, now, {}, std::nullopt, false);
    return page;
}

KnowledgeItem KnowledgeEditorCubit::unchangedPage(std::optional<QString> content) const {
    const auto &s = state();
    if (!content && !s.isLoadingContent)
        content = m_expected && m_expected->content ? *m_expected->content : s.contentText();
    return buildItem(s, std::move(content), m_storedName, s.lastSavedAt.value_or(s.createdAt));
}

std::optional<KnowledgeItem> KnowledgeEditorCubit::performSave() {
    if (state().isDeleted) return std::nullopt;
    const KnowledgeEditorState s = state();
    if (s.isLoadingContent) {
        // The text is not known here yet: the name and the settings are written, the stored
        // content stays.
        if (settingsMatch(s)) return unchangedPage(std::nullopt);
        const QDateTime now = m_clock.now();
        const bool named = !m_expected || s.title != m_expected->title;
        KnowledgeItem page =
            buildItem(s, std::nullopt,
                      named ? resolveName(s, std::unexpected(QString()), m_storedName) : m_storedName, now);
        send(page, s, now, {}, std::nullopt, named);
        return page;
    }
    bool unchanged = settingsMatch(s) && contentKnownToMatch(s);
    std::optional<QString> content;
    if (!unchanged) {
        // Only a setting changed: the page's text is neither written out nor compared.
        if (textKnownStored(s)) return sendSettings(s);
        content = s.contentText();
        unchanged = settingsMatch(s) && m_expected->content && *content == *m_expected->content;
    }
    if (unchanged) {
        // Only looked at: nothing is written, so the page keeps its update time and is not sent
        // to the other devices again.
        if (s.document) m_expected->document = s.document;
        auto next = s;
        next.isDirty = false;
        next.saveFailure.reset();
        emitState(std::move(next));
        reconcileLater();
        return unchangedPage(std::move(content));
    }
    const QDateTime now = m_clock.now();
    KnowledgeItem page = buildItem(s, *content, resolveName(s, documentOf(s), m_storedName), now);
    send(page, s, now, {}, std::nullopt);
    return page;
}

void KnowledgeEditorCubit::performSaveInBackground() {
    const KnowledgeEditorState s = state();
    if (s.isDeleted) return;
    if (!s.document || s.isLoadingContent) {
        performSave();
        return;
    }
    if (settingsMatch(s) && contentKnownToMatch(s)) {
        auto next = s;
        next.isDirty = false;
        next.saveFailure.reset();
        emitState(std::move(next));
        reconcileLater();
        return;
    }
    if (textKnownStored(s)) {
        sendSettings(s);
        return;
    }
    // Compared with the store's copy only while no other save is on its way.
    std::optional<QString> unchangedContent;
    if (settingsMatch(s) && !s.isSaving && m_stored) unchangedContent = m_stored->content;
    const QDateTime now = m_clock.now();
    // Only what the name needs goes to the worker.
    KnowledgeEditorState named;
    named.title = s.title;
    send(
        buildItem(s, QString(), QString(), now), s, now,
        [document = s.document, named = std::move(named), storedName = m_storedName] {
            return resolveName(named, std::expected<DocumentPtr, QString>(document), storedName);
        },
        std::move(unchangedContent));
}

void KnowledgeEditorCubit::send(KnowledgeItem page, const KnowledgeEditorState &s, const QDateTime &now,
                                std::function<QString()> writeOutName,
                                std::optional<QString> unchangedContent, bool withText) {
    const quint64 sequence = ++m_sentSequence;
    KnowledgeItemPatch settings = changedSettings(s);
    const StoredCopy sent{.title = s.title,
                          .content = writeOutName ? std::nullopt : std::optional(page.content()),
                          .document = s.document,
                          .tagIds = s.selectedTagIds,
                          .iconName = s.selectedIconName,
                          .isFavorite = s.isFavorite,
                          .isFullWidth = s.isFullWidth,
                          .hideFromGraph = s.hideFromGraph};
    m_expected = sent;

    SaveKnowledgePageEvent event{
        .page = std::move(page), .isNew = !s.item, .settings = std::move(settings), .withText = withText};
    if (writeOutName) {
        event.writeOut = [document = s.document, name = std::move(writeOutName)] {
            return SaveKnowledgePageEvent::Text{BlockSerializer::serialize(*document), name()};
        };
    }
    event.unchangedContent = std::move(unchangedContent);
    event.answer = [this, alive = m_lifetime.watch(), sequence, sent,
                    withText = withText || !s.item](const KnowledgeSaveOutcome &outcome) {
        return alive && takeAnswer(sequence, sent, withText, outcome);
    };

    auto next = s;
    next.lastSavedAt = now;
    next.isDirty = false;
    next.isSaving = true;
    // A closed holder emits nothing, but the save goes out all the same.
    emitState(std::move(next));
    m_knowledgeBloc.add(std::move(event));
}

bool KnowledgeEditorCubit::takeAnswer(quint64 sequence, const StoredCopy &sent, bool withText,
                                      const KnowledgeSaveOutcome &outcome) {
    if (isClosed()) return false;
    const bool latest = sequence == m_sentSequence;
    auto next = state();
    if (outcome.failure) {
        // An older save that failed is carried on by the newer one.
        if (!latest) return true;
        m_expected = m_stored;
        next.isSaving = false;
        next.isDirty = true;
        next.saveFailure = outcome.failure;
        emitState(std::move(next));
        return true;
    }
    StoredCopy stored = sent;
    // A save of settings alone, sent while the text was not known here, left the text as stored.
    stored.content = outcome.page.content() ? outcome.page.content()
                     : m_stored             ? m_stored->content
                                            : std::nullopt;
    m_stored = stored;
    m_storedName = outcome.page.title();
    if (outcome.storedAt && outcome.storedAt->isValid()) {
        // The store holds this save now; a listed page of this time is this holder's own.
        m_knownStamp = outcome.storedAt;
        m_ownTextStored = m_ownTextStored || withText;
    }
    if (latest) {
        m_expected = m_stored;
        next.isSaving = false;
    }
    next.saveFailure.reset();
    emitState(std::move(next));
    // A copy another writer stored while this save was on its way (a newer row, a peer's answer
    // that beat it) is shown now, so that the screen and the store agree.
    if (latest) reconcileLater();
    return true;
}

void KnowledgeEditorCubit::reconcileIncoming(const KnowledgeLoaded &loaded) {
    if (isClosed() || state().isDeleted) return;
    const QString id = state().id;
    const auto found = std::find_if(loaded.items.cbegin(), loaded.items.cend(),
                                    [&](const KnowledgeItem &page) { return page.id() == id; });
    if (found == loaded.items.cend()) return;
    followStoredSettings(*found);
    if (!isOtherCopy(found->updatedAt()) || !mayTakeOver()) return;
    // The list holds no content: the other copy is read whole, once per stored version.
    if (m_takingOver == found->updatedAt()) return;
    m_takingOver = found->updatedAt();
    m_takingOverAfter = m_sentSequence;
    QCoro::connect(m_knowledgeBloc.readPage(id), this, [this](const Result<KnowledgeItem> &read) {
        m_takingOver.reset();
        // A save sent meanwhile may have been stored after the copy was read: the store is asked
        // again.
        if (m_takingOverAfter != m_sentSequence) {
            reconcileLater();
            return;
        }
        if (read) takeOver(*read);
    });
}

void KnowledgeEditorCubit::reconcileLater() {
    if (m_reconcileQueued) return;
    m_reconcileQueued = true;
    // Not from inside the save or answer that asked: taking over emits, and its caller may go on.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reconcileQueued = false;
            if (const auto *loaded = std::get_if<KnowledgeLoaded>(&m_knowledgeBloc.state()))
                reconcileIncoming(*loaded);
        },
        Qt::QueuedConnection);
}

bool KnowledgeEditorCubit::mayTakeOver() const {
    if (m_autoSave.isActive() || m_longestUnsaved.isActive()) return false;
    const auto &s = state();
    // Text the store has not taken yet is never replaced by, nor mixed with, a stored copy; its
    // save decides, and what the store holds afterwards is taken over then.
    return !s.isSaving && !s.saveFailure && !s.isLoadingContent;
}

bool KnowledgeEditorCubit::isOtherCopy(const std::optional<QDateTime> &storedAt) const {
    // A page stored without a time cannot be told from this holder's own.
    return storedAt && storedAt->isValid() && storedAt != m_knownStamp;
}

bool KnowledgeEditorCubit::shownTextIsStored(const KnowledgeEditorState &s) const {
    if (!m_stored || !m_stored->content) return false;
    if (s.document) return s.document == m_stored->document;
    const QString &stored = *m_stored->content;
    return s.content.constData() == stored.constData() && s.content.size() == stored.size();
}

void KnowledgeEditorCubit::takeOver(const KnowledgeItem &found) {
    // Typing may have started while the copy was being read.
    if (isClosed() || state().isDeleted || !found.content() || !mayTakeOver() ||
        !isOtherCopy(found.updatedAt()))
        return;
    const auto &s = state();
    auto next = s;
    // The same text (another writer changed only a setting, or stored the same words) keeps the
    // document being edited, and with it the place in it and its undo steps.
    const bool sameText = shownTextIsStored(s) && *found.content() == *m_stored->content;
    const bool replaced = !sameText || found.title() != s.title;
    next.title = found.title();
    if (!sameText) {
        next.content = *found.content();
        next.document = nullptr;
    }
    next.isFavorite = found.isFavorite();
    next.isFullWidth = found.isFullWidth();
    next.hideFromGraph = found.hideFromGraph();
    next.selectedTagIds = found.tagIds();
    next.selectedIconName = found.iconName();
    next.lastSavedAt = found.updatedAt();
    next.isDirty = false;
    if (replaced) {
        ++next.copiesTakenOver;
        next.copyReplacedOwnEdit = m_ownTextStored;
        m_ownTextStored = false;
    }
    m_storedName = found.title();
    m_knownStamp = found.updatedAt();
    m_stored = StoredCopy{.title = found.title(),
                          .content = sameText ? m_stored->content : found.content(),
                          .document = sameText ? m_stored->document : nullptr,
                          .tagIds = found.tagIds(),
                          .iconName = found.iconName(),
                          .isFavorite = found.isFavorite(),
                          .isFullWidth = found.isFullWidth(),
                          .hideFromGraph = found.hideFromGraph()};
    m_expected = m_stored;
    emitState(std::move(next));
}

void KnowledgeEditorCubit::followStoredSettings(const KnowledgeItem &stored) {
    if (!m_stored || !m_expected) return;
    auto next = state();
    bool followed = false;
    // A field the editor has no change of on its way takes what the store holds now; the
    // editor's saves never write such a field, so this is the value the page keeps.
    const auto follow = [&](auto copyField, auto stateField, const auto &storedValue) {
        auto &known = (*m_stored).*copyField;
        if (storedValue == known) return;
        if ((*m_expected).*copyField != known || next.*stateField != known) return;
        known = storedValue;
        (*m_expected).*copyField = storedValue;
        next.*stateField = storedValue;
        followed = true;
    };
    follow(&StoredCopy::isFavorite, &KnowledgeEditorState::isFavorite, stored.isFavorite());
    follow(&StoredCopy::isFullWidth, &KnowledgeEditorState::isFullWidth, stored.isFullWidth());
    follow(&StoredCopy::hideFromGraph, &KnowledgeEditorState::hideFromGraph, stored.hideFromGraph());
    follow(&StoredCopy::tagIds, &KnowledgeEditorState::selectedTagIds, stored.tagIds());
    follow(&StoredCopy::iconName, &KnowledgeEditorState::selectedIconName, stored.iconName());
    if (followed) emitState(std::move(next));
}

KnowledgeItemPatch KnowledgeEditorCubit::changedSettings(const KnowledgeEditorState &s) const {
    KnowledgeItemPatch patch;
    // Sent while it differs from what was stored or from what the saves on their way store: a
    // save that fails leaves its change to the next one.
    const auto changed = [&](auto copyField, const auto &value) {
        return !m_stored || !m_expected || (*m_stored).*copyField != value ||
               (*m_expected).*copyField != value;
    };
    if (changed(&StoredCopy::tagIds, s.selectedTagIds)) patch.tagIds = s.selectedTagIds;
    if (changed(&StoredCopy::iconName, s.selectedIconName)) patch.iconName = s.selectedIconName;
    if (changed(&StoredCopy::isFavorite, s.isFavorite)) patch.isFavorite = s.isFavorite;
    if (changed(&StoredCopy::isFullWidth, s.isFullWidth)) patch.isFullWidth = s.isFullWidth;
    if (changed(&StoredCopy::hideFromGraph, s.hideFromGraph)) patch.hideFromGraph = s.hideFromGraph;
    return patch;
}
