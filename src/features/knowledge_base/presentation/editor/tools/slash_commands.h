#pragma once

#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/document_enums.h"
#include "shared/utils/app_icon.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;

enum class SlashCategory { basic, media, callouts };

// One entry of the "/" menu. Exactly one of the three actions is set.
struct SlashCommand {
    AppIcon icon;
    QString title;
    QString subtitle;
    // The same in both languages, so a Russian interface still finds "h1".
    QStringList keywords;
    SlashCategory category = SlashCategory::basic;
    std::optional<TextBlockType> textType;
    std::optional<InsertBlockType> insertType;
    bool isPageTitle = false;
};

// The commands in menu order; "Page title" leads only when `showPageTitle`.
QList<SlashCommand> buildSlashCommands(const AppLocalizations &l10n, bool showPageTitle);
QList<SlashCommand> buildSlashCommands(bool russian, bool showPageTitle);

// Commands whose title or a keyword contains the trimmed, lower-cased query, in catalogue
// order; subtitles are never searched. An empty query keeps them all.
QList<SlashCommand> filterSlashCommands(const QList<SlashCommand> &commands, const QString &query);

// The section header shown before a command of `category` when the menu has no query.
QString slashSectionTitle(SlashCategory category, bool russian);

// The query while the whole text is "/" plus a query without a line break; none otherwise.
std::optional<QString> slashQueryOf(const QString &text);

// The command ribbon sits on an on-screen keyboard. This desktop never shows one, but the rule
// is kept behind these inputs so that a keyboard inset can switch it on.
struct SlashRibbonInputs {
    bool narrowWindow = false;
    double keyboardInset = 0;
    bool keyboardClosing = false;
    bool focusInBlocks = false;
    bool blocksSelected = false;
};
bool slashRibbonVisible(const SlashRibbonInputs &inputs);
