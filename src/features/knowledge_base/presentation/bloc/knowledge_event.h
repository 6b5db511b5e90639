#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QList>
#include <QString>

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

struct UpdateKnowledgeItemEvent {
    KnowledgeItem item;

    bool operator==(const UpdateKnowledgeItemEvent &) const = default;
};

// Removes the page and every page below it.
struct DeleteKnowledgeItemEvent {
    QString id;

    bool operator==(const DeleteKnowledgeItemEvent &) const = default;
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
                 DeleteKnowledgeItemEvent, ReorderKnowledgeItemsEvent, KnowledgeSyncDataAppliedEvent,
                 KnowledgeItemsUpdatedEvent, KnowledgeWatchFailedEvent>;
