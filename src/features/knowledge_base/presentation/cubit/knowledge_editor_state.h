#pragma once

#include "core/error/failure.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

class Clock;

// What the user is editing on one page. The block editor hands over its immutable document,
// which is held as it is (compared by identity) and written out only when saved; other writers
// (the canvas, a take-over) give text.
struct KnowledgeEditorState {
    // For a page opened without a stored one: its creation time in milliseconds.
    QString id;
    QString title;
    // The content text; meaningful only while `document` is null and the content is loaded.
    QString content;
    // The page was opened from a list, which holds no content, and its content is being read:
    // nothing of the text is shown or saved until it is.
    bool isLoadingContent = false;
    // Why the content could not be read; the page stays without it and takes no edit of it.
    std::optional<Failure> loadFailure;
    DocumentPtr document;
    QStringList selectedTagIds;
    std::optional<QString> selectedIconName;
    bool isFavorite = false;
    bool isFullWidth = false;
    bool hideFromGraph = false;
    QDateTime createdAt;
    std::optional<QDateTime> lastSavedAt;
    // Informational: nothing reads it to decide.
    bool isDirty = false;
    bool isDeleted = false;
    // The stored page the editor was opened with, without its content (that is `content`); never
    // changes afterwards.
    std::optional<KnowledgeItem> item;
    std::optional<QString> parentId;
    // A save has been handed on and the store has not answered it yet.
    bool isSaving = false;
    // Why the last save was refused; what it carried is still only here. Cleared by the next
    // save that is stored.
    std::optional<Failure> saveFailure;
    // How many copies stored elsewhere (a sync, another window) replaced the name or the text
    // shown: the editor shows each whole, the line being typed in too.
    int copiesTakenOver = 0;
    // The last of them replaced a name or text saved from here, which the user is told.
    bool copyReplacedOwnEdit = false;

    static KnowledgeEditorState initial(const QStringList &initialTagIds,
                                        const std::optional<KnowledgeItem> &item, const Clock &clock);

    // The content was read (or the page is new), so a change of it builds on what is stored. Not
    // while it is being read, nor after the read failed: the page holds nothing of it then.
    bool isContentKnown() const { return !isLoadingContent; }
    // The stored form of the content; serialises the held document (costly for large pages).
    QString contentText() const;
    // The document, read from the text when none is held; fails on unreadable content.
    std::expected<DocumentPtr, QString> readDocument() const;

    bool operator==(const KnowledgeEditorState &) const = default;
};

// Ids of pages made in this process strictly increase, also for two pages in one millisecond.
QString newKnowledgePageId(const QDateTime &now);
