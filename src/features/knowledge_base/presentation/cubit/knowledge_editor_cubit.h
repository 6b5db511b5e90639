#pragma once

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/bloc/cubit.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_state.h"

#include <QMetaObject>

#include <chrono>

class Clock;
class KnowledgeBloc;
struct KnowledgeLoaded;

// The state of one open knowledge page. It saves through the app-wide KnowledgeBloc 1.5 s after
// the last change, at once for the width and graph switches, and when left or closed; saves are
// sent without waiting for their outcome. A copy of the page stored elsewhere (a sync, another
// window) is taken over unless an edit is pending or this holder saved within the last 2 s.
// The bloc and the clock must outlive the cubit. Lives on the UI thread.
class KnowledgeEditorCubit final : public Cubit<KnowledgeEditorState> {
public:
    static constexpr std::chrono::milliseconds kAutoSaveDelay{1500};
    static constexpr std::chrono::milliseconds kOwnSaveQuiet{2000};
    static constexpr int kMaxNameLength = 2000;

    KnowledgeEditorCubit(QStringList initialTagIds, std::optional<KnowledgeItem> item,
                         KnowledgeBloc &knowledgeBloc, Clock &clock, QObject *parent = nullptr);
    ~KnowledgeEditorCubit() override;

    void setTitle(const QString &title);
    void setContent(const QString &content);
    // The block editor's working document, held as it is until a save writes it out.
    void setDocument(DocumentPtr document);
    void setIcon(const std::optional<QString> &iconName);
    void setTags(const QStringList &tagIds);
    void toggleFavorite();
    void setFullWidth(bool fullWidth);
    void setHideFromGraph(bool hide);
    // Unreadable content has no mode to switch and stays as it is.
    void toggleEditorMode();
    // Saves now (also without changes); none once the page is deleted.
    std::optional<KnowledgeItem> trySave();
    void tryDelete();

    bool hasPendingAutoSave() const { return m_autoSave.isActive(); }

    // The stored name for a state: the typed title while the title is shown, else the document's
    // first line; a blank typed title keeps the name last stored.
    static QString resolveName(const KnowledgeEditorState &state,
                               const std::expected<DocumentPtr, QString> &document,
                               const QString &storedName);

protected:
    // Performs a pending autosave first: a page closed with its tab or the window keeps its edits.
    void onClose() override;

private:
    void mark(KnowledgeEditorState next);
    void scheduleAutoSave();
    // Sends at once, serialising on this thread.
    std::optional<KnowledgeItem> performSave();
    // Serialises a held document on a worker; a save started later and sent first wins.
    void performSaveInBackground();
    KnowledgeItem buildItem(const KnowledgeEditorState &state, const QString &content, const QString &name,
                            const QDateTime &now) const;
    void send(const KnowledgeItem &page, quint64 sequence);
    std::optional<qint64> currentSortOrder() const;
    void reconcileIncoming(const KnowledgeLoaded &loaded);

    KnowledgeBloc &m_knowledgeBloc;
    Clock &m_clock;
    Subscription m_autoSave;
    std::optional<QDateTime> m_lastOwnSaveAt;
    QString m_storedName;
    quint64 m_saveSequence = 0;
    quint64 m_sentSequence = 0;
    QMetaObject::Connection m_itemsConnection;
    Lifetime m_lifetime;
};
