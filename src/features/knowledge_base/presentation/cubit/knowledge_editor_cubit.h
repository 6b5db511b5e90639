#pragma once

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/bloc/cubit.h"
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_state.h"

#include <QMetaObject>

#include <chrono>
#include <functional>

class Clock;
class KnowledgeBloc;
struct KnowledgeLoaded;
struct KnowledgeSaveOutcome;

// The state of one open knowledge page. It saves through the app-wide KnowledgeBloc 1.5 s after
// the last change but no later than 5 s after the first unsaved one, at once for the width and
// graph switches, and when left or closed; the bloc finishes every save it was handed, also after
// the page has gone, and answers here while the page is open. Only a real change is saved: a
// page that was only looked at is never written. A refused save keeps its text here, shows as
// `saveFailure` and is tried again at the next change or on leaving. A copy of the page that
// another writer stored (a sync, another window) is taken over whole as soon as nothing typed here
// waits for the store, so that the screen and the store agree; until then the typing is kept
// whole and its save decides. A setting this holder has not changed (the star, icon, tags, width,
// graph) follows the store at once, and its saves write only the settings it changed. A save of
// settings alone, over a name and text the store is known to hold, writes neither of them. Until
// the stored content is read, and after a read that failed, the content takes no change; the name
// and the settings do. The bloc and the clock must outlive the cubit. Lives on the UI thread.
class KnowledgeEditorCubit final : public Cubit<KnowledgeEditorState> {
public:
    static constexpr std::chrono::milliseconds kAutoSaveDelay{1500};
    // The longest that typing without a pause stays unsaved.
    static constexpr std::chrono::milliseconds kLongestUnsaved{5000};
    static constexpr int kMaxNameLength = 2000;

    KnowledgeEditorCubit(QStringList initialTagIds, std::optional<KnowledgeItem> item,
                         KnowledgeBloc &knowledgeBloc, Clock &clock, QObject *parent = nullptr);
    ~KnowledgeEditorCubit() override;

    void setTitle(const QString &title);
    // A change of the content is taken only once the stored content is known: one given while it
    // is read, or after the read failed, was made without it and would be saved over it.
    void setContent(const QString &content);
    // The block editor's working document, held as it is until a save writes it out.
    void setDocument(DocumentPtr document);
    void setIcon(const std::optional<QString> &iconName);
    void setTags(const QStringList &tagIds);
    void toggleFavorite();
    void setFullWidth(bool fullWidth);
    void setHideFromGraph(bool hide);
    // Unreadable content, or content not read, has no mode to switch and stays as it is.
    void toggleEditorMode();
    // Saves now what changed (a new page at least once) and gives the page as it is saved; none
    // once the page is deleted.
    std::optional<KnowledgeItem> trySave();
    // Hands what changed to the bloc now without waiting for it here: a held document is written
    // out on a worker. `isSaving` tells when the store has answered.
    void startSave();
    void tryDelete();

    // Where a document already read from a content is found (the open editor's): a save names
    // the page from it instead of reading the content again on this thread. Answers null when it
    // has none for that text.
    using ReadDocument = std::function<DocumentPtr(const QString &content)>;
    void setReadDocument(ReadDocument readDocument) { m_readDocument = std::move(readDocument); }
    // How many times this holder read its content into a document itself.
    int contentReads() const { return m_contentReads; }

    bool hasPendingAutoSave() const { return m_autoSave.isActive(); }
    // Something typed here is not stored yet: a change waits for its save, a save has not been
    // answered, or the store refused the last one.
    bool hasUnsavedWork() const;

    // The stored name for a state: the typed title while the title is shown, else the document's
    // first line; a blank typed title keeps the name last stored.
    static QString resolveName(const KnowledgeEditorState &state,
                               const std::expected<DocumentPtr, QString> &document,
                               const QString &storedName);

protected:
    // Hands what is unsaved to the bloc, which finishes it: a page closed with its tab or the
    // window keeps its edits.
    void onClose() override;

private:
    // What was last stored of the fields a user edits, to tell a real change from a look.
    struct StoredCopy {
        QString title;
        // None until a document written out on a worker has been stored.
        std::optional<QString> content;
        // The held document the content was written from, if any.
        DocumentPtr document;
        QStringList tagIds;
        std::optional<QString> iconName;
        bool isFavorite = false;
        bool isFullWidth = false;
        bool hideFromGraph = false;
    };

    void mark(KnowledgeEditorState next);
    void scheduleAutoSave();
    void cancelTimers();
    bool settingsMatch(const KnowledgeEditorState &state) const;
    bool contentKnownToMatch(const KnowledgeEditorState &state) const;
    // Whether the store holds this name and content, told without writing the document out or
    // comparing texts (a page of pictures is megabytes): nothing is on its way, the title is the
    // stored one and the document or text is the very one stored.
    bool textKnownStored(const KnowledgeEditorState &state) const;
    // Sends the changed settings alone; the name and the content stay as stored.
    KnowledgeItem sendSettings(const KnowledgeEditorState &state);
    // Sends at once, writing the content out on this thread.
    std::optional<KnowledgeItem> performSave();
    // Writes a held document out on a worker, through the bloc.
    void performSaveInBackground();
    // The page as it is stored: nothing changed since the last save.
    KnowledgeItem unchangedPage(std::optional<QString> content) const;
    // A page without content leaves the stored one as it is.
    KnowledgeItem buildItem(const KnowledgeEditorState &state, std::optional<QString> content,
                            const QString &name, const QDateTime &now) const;
    // `withText` false writes the changed settings alone (`sendSettings`).
    void send(KnowledgeItem page, const KnowledgeEditorState &sent, const QDateTime &now,
              std::function<QString()> writeOutName, std::optional<QString> unchangedContent,
              bool withText = true);
    bool takeAnswer(quint64 sequence, const StoredCopy &sent, bool withText,
                    const KnowledgeSaveOutcome &outcome);
    std::optional<qint64> currentSortOrder() const;
    // The fields besides the name and the content that a save of `state` must write.
    KnowledgeItemPatch changedSettings(const KnowledgeEditorState &state) const;
    // The held document, or the one read from the held content.
    std::expected<DocumentPtr, QString> documentOf(const KnowledgeEditorState &state);
    // Reads the page's content, which the list it was opened from does not hold.
    void loadContent();
    void takeLoadedContent(const Result<KnowledgeItem> &read);
    void reconcileIncoming(const KnowledgeLoaded &loaded);
    // Looks at the list again once nothing waits for the store any more: a copy listed meanwhile
    // was left for then.
    void reconcileLater();
    // Whether a copy stored by another writer may replace what is shown: nothing typed here waits
    // for the store and the text is read.
    bool mayTakeOver() const;
    // Whether the store holds a page of that update time that this holder did not write or read.
    bool isOtherCopy(const std::optional<QDateTime> &storedAt) const;
    void takeOver(const KnowledgeItem &stored);
    // The text shown is the very one known to be stored (its document or its text).
    bool shownTextIsStored(const KnowledgeEditorState &state) const;
    // Takes what the store holds of the fields this editor has not changed, whatever it is busy
    // with: a favourite taken out in a panel shows here at once.
    void followStoredSettings(const KnowledgeItem &stored);

    KnowledgeBloc &m_knowledgeBloc;
    Clock &m_clock;
    Subscription m_autoSave;
    Subscription m_longestUnsaved;
    QString m_storedName;
    // The update time of the page as the store holds it, as far as this holder knows: what it
    // opened, read, saved or took over. A listed page of another time was written by another.
    std::optional<QDateTime> m_knownStamp;
    // A name or text saved from here was stored since the page was opened or last taken over.
    bool m_ownTextStored = false;
    bool m_reconcileQueued = false;
    // What the store holds, as far as it has answered; none for a new page until its first save
    // is stored.
    std::optional<StoredCopy> m_stored;
    // What it will hold once the saves on their way are stored.
    std::optional<StoredCopy> m_expected;
    quint64 m_sentSequence = 0;
    // The stored version being read to take over, and the last save sent when the read began.
    std::optional<QDateTime> m_takingOver;
    quint64 m_takingOverAfter = 0;
    QMetaObject::Connection m_itemsConnection;
    ReadDocument m_readDocument;
    int m_contentReads = 0;
    Lifetime m_lifetime;
};
