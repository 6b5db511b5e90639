#pragma once

#include "core/error/failure.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// (Re)subscribes to the stored pages; sent once when the holder is first made.
struct WatchKnowledgeItemsEvent {
    bool operator==(const WatchKnowledgeItemsEvent &) const = default;
};

// A page without a sort order is placed before every loaded page.
struct AddKnowledgeItemEvent {
    KnowledgeItem item;

    bool operator==(const AddKnowledgeItemEvent &) const = default;
};

// Sets the patch's fields on the page as it is stored when the write runs; a panel or menu sends
// only the field its action changes, never the copy of the page it holds.
struct UpdateKnowledgeItemEvent {
    QString id;
    KnowledgeItemPatch patch;

    bool operator==(const UpdateKnowledgeItemEvent &) const = default;
};

// What one save from an editor came to: the page as sent, with its content written out; whether
// the store was written (an unchanged page is not); and why the store refused it, if it did.
struct KnowledgeSaveOutcome {
    KnowledgeItem page;
    bool written = false;
    // The update time the store stamped the page with; none when it wrote nothing.
    std::optional<QDateTime> storedAt;
    std::optional<Failure> failure;
};

// A page saved from its editor. The holder finishes the save even when the editor has gone, and
// stores the saves of one page in the order they were sent: a save still waiting for the one
// before it gives way to a newer one.
struct SaveKnowledgePageEvent {
    struct Text {
        QString content;
        QString name;
    };
    // Adds when new, else updates.
    KnowledgeItem page;
    bool isNew = false;
    // For a stored page: the fields besides the name and the content that the editor changed.
    // Only these, the name and the content are written, onto the page as stored now, so that a
    // field changed elsewhere meanwhile (a favourite taken out in a panel, a sync) stays.
    KnowledgeItemPatch settings;
    // False when the editor knows the store holds the page's name and content: only `settings` is
    // written, and a page of pictures is not written again for its star.
    bool withText = true;
    // Writes the held document out on a worker, giving the page its content and name; it may
    // own only what no other thread changes.
    std::function<Text()> writeOut;
    // Set when nothing but the content might differ from the stored page: the store is left
    // alone when the content written out is this.
    std::optional<QString> unchangedContent;
    // Told the outcome on the UI thread; answers false when nobody took it (the editor has
    // gone), and the holder then reports a failure itself.
    std::function<bool(const KnowledgeSaveOutcome &)> answer;

    bool operator==(const SaveKnowledgePageEvent &other) const {
        return page == other.page && isNew == other.isNew && settings == other.settings &&
               withText == other.withText && unchangedContent == other.unchangedContent;
    }
};

// Removes the page and every page below it.
struct DeleteKnowledgeItemEvent {
    QString id;

    bool operator==(const DeleteKnowledgeItemEvent &) const = default;
};

// Brings deleted pages back, each with the pages deleted along with it, as copies under new ids
// (the page itself under the id given), so that every device takes them.
struct RestoreKnowledgePagesEvent {
    // The id of each deleted page to the id its copy takes.
    QHash<QString, QString> copies;

    bool operator==(const RestoreKnowledgePagesEvent &) const = default;
};

// Every page in its new order; each position becomes the stored sort order.
struct ReorderKnowledgeItemsEvent {
    QList<KnowledgeItem> items;

    bool operator==(const ReorderKnowledgeItemsEvent &) const = default;
};

// Reloads once the sync has written server data, without a loading state in between.
struct KnowledgeSyncDataAppliedEvent {
    bool operator==(const KnowledgeSyncDataAppliedEvent &) const = default;
};

// Only the holder's own watch sends these two, so that stream deliveries are handled in turn.
struct KnowledgeItemsUpdatedEvent {
    QList<KnowledgeItem> items;

    bool operator==(const KnowledgeItemsUpdatedEvent &) const = default;
};

struct KnowledgeWatchFailedEvent {
    QString message;

    bool operator==(const KnowledgeWatchFailedEvent &) const = default;
};

using KnowledgeEvent =
    std::variant<WatchKnowledgeItemsEvent, AddKnowledgeItemEvent, UpdateKnowledgeItemEvent,
                 SaveKnowledgePageEvent, DeleteKnowledgeItemEvent, ReorderKnowledgeItemsEvent,
                 KnowledgeSyncDataAppliedEvent, KnowledgeItemsUpdatedEvent, KnowledgeWatchFailedEvent,
                 RestoreKnowledgePagesEvent>;
