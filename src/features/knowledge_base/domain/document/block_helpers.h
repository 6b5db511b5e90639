#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/domain/document/editor_document.h"

#include <QStringList>

class AppLocalizations;

// The non-text blocks that the editor's insert commands offer; never stored.
enum class InsertBlockType {
    table,
    calloutInfo,
    calloutWarning,
    calloutSuccess,
    calloutError,
    code,
    divider,
    image,
    subPage,
    toggle,
    database,
    databaseTimeline,
    databaseGallery,
    databaseBoard
};

// The preset names a new database gets, from the active text catalogue. They are stored as given,
// so a later language change does not rename them.
struct DatabasePresetNames {
    QString name;
    QString date;
    QString status;
    QStringList statusOptions; // to do, in progress, done

    static DatabasePresetNames of(const AppLocalizations &l10n);
    static DatabasePresetNames english();
    static DatabasePresetNames russian();
};

BlockPtr createBlock(InsertBlockType type, const DatabasePresetNames &names);
// The block as plain text for the clipboard.
QString plainTextForBlock(const EditorBlock &block);
// The first non-blank text of the blocks, trimmed; none when there is none.
std::optional<QString> firstLineOfText(const BlockList &blocks);
// The texts a page shows, at any depth and on its canvas, each that is not empty once: what it says,
// without ids, links or picture data. Blocks in order, then the canvas's nodes and its edges' labels.
QStringList textLinesOf(const EditorDocument &document);
