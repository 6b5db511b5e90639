/*
 * Holds the fixed table of "/" commands and turns it into localized lists, narrows such a list by
 * what was typed, and decides when a text counts as a query and when the ribbon shows. The table
 * stores pointers to localization getters instead of texts, so one table serves each language and
 * the words are fetched when a list is built. A query passes from `slashQueryOf`, which strips the
 * slash, to `filterSlashCommands`, which trims it and ignores case. Nothing is kept between calls
 * except the table itself.
 */
#include "features/knowledge_base/presentation/editor/tools/slash_commands.h"

#include "core/l10n/app_localizations.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/utils/app_localizations_x.h"

#include <vector>

namespace {

using CatalogueText = QString (AppLocalizations::*)() const;

// One command before localization. Each row of the table sets exactly one of `textType` and
// `insertType`, and whoever handles a chosen command tells the two kinds apart by which is filled;
// a new row has to keep to that. The keywords are pointers to string literals, which live as long
// as the program, so nothing here owns or frees them.
struct SlashRow {
    CatalogueText title;
    CatalogueText subtitle; // null: the title again
    std::vector<const char16_t *> keywords;
    SlashCategory category;
    std::optional<TextBlockType> textType;
    std::optional<InsertBlockType> insertType;
    AppIcon icon;
};

using TT = TextBlockType;
using IT = InsertBlockType;
using SC = SlashCategory;

// Row order is the order of the commands in the built list, and rows of one category stand
// together: nine basic, ten media, four callouts. Two rows may insert the same type under
// different words, as the database and table view rows both do with `IT::database`, so an insert
// type doesn't identify a row.
const std::vector<SlashRow> &slashRows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<SlashRow> rows{
        {&AppLocalizations::knowledgeSlashParagraph,
         nullptr,
         {u"text", u"paragraph", u"p", u"текст"},
         SC::basic,
         TT::paragraph,
         std::nullopt,
         EditorIcons::kTextFields},
        {&AppLocalizations::knowledgeSlashHeading1,
         &AppLocalizations::knowledgeSlashHeading1Subtitle,
         {u"h1", u"heading1", u"заголовок"},
         SC::basic,
         TT::heading1,
         std::nullopt,
         EditorIcons::kTitle},
        {&AppLocalizations::knowledgeSlashHeading2,
         &AppLocalizations::knowledgeSlashHeading2Subtitle,
         {u"h2", u"heading2", u"заголовок"},
         SC::basic,
         TT::heading2,
         std::nullopt,
         EditorIcons::kTitle},
        {&AppLocalizations::knowledgeSlashHeading3,
         &AppLocalizations::knowledgeSlashHeading3Subtitle,
         {u"h3", u"heading3", u"заголовок"},
         SC::basic,
         TT::heading3,
         std::nullopt,
         EditorIcons::kTitle},
        {&AppLocalizations::knowledgeSlashCheckbox,
         &AppLocalizations::knowledgeSlashCheckboxSubtitle,
         {u"checkbox", u"todo", u"task", u"чекбокс", u"задача"},
         SC::basic,
         TT::checkbox,
         std::nullopt,
         EditorIcons::kCheckBoxOutline},
        {&AppLocalizations::knowledgeSlashBulletList,
         nullptr,
         {u"bullet", u"ul", u"list", u"список"},
         SC::basic,
         TT::bulletList,
         std::nullopt,
         EditorIcons::kCircle},
        {&AppLocalizations::knowledgeSlashNumberedList,
         nullptr,
         {u"numbered", u"ol", u"list", u"список"},
         SC::basic,
         TT::numberedList,
         std::nullopt,
         EditorIcons::kNumberedList},
        {&AppLocalizations::knowledgeSlashQuote,
         &AppLocalizations::knowledgeSlashQuoteSubtitle,
         {u"quote", u"цитата"},
         SC::basic,
         TT::quote,
         std::nullopt,
         EditorIcons::kQuote},
        {&AppLocalizations::knowledgeSlashToggle,
         &AppLocalizations::knowledgeSlashToggleSubtitle,
         {u"toggle", u"collapse", u"collapsible", u"dropdown", u"accordion", u"переключатель", u"свернуть",
          u"список"},
         SC::basic,
         std::nullopt,
         IT::toggle,
         EditorIcons::kArrowRight},
        {&AppLocalizations::knowledgeSlashTable,
         &AppLocalizations::knowledgeSlashTableSubtitle,
         {u"table", u"таблица"},
         SC::media,
         std::nullopt,
         IT::table,
         EditorIcons::kTableChart},
        {&AppLocalizations::knowledgeSlashDatabase,
         &AppLocalizations::knowledgeSlashDatabaseSubtitle,
         {u"database", u"db", u"grid", u"properties", u"база данных", u"бд", u"база"},
         SC::media,
         std::nullopt,
         IT::database,
         EditorIcons::kGrid},
        {&AppLocalizations::knowledgeSlashTableView,
         &AppLocalizations::knowledgeSlashTableViewSubtitle,
         {u"table view", u"grid", u"таблица", u"табличный вид"},
         SC::media,
         std::nullopt,
         IT::database,
         EditorIcons::kTableRows},
        {&AppLocalizations::knowledgeSlashTimeline,
         &AppLocalizations::knowledgeSlashTimelineSubtitle,
         {u"timeline", u"time", u"calendar", u"schedule", u"таймлайн", u"время", u"календарь", u"расписание"},
         SC::media,
         std::nullopt,
         IT::databaseTimeline,
         EditorIcons::kTimeline},
        {&AppLocalizations::knowledgeSlashGallery,
         &AppLocalizations::knowledgeSlashGallerySubtitle,
         {u"gallery", u"cards", u"grid", u"галерея", u"карточки"},
         SC::media,
         std::nullopt,
         IT::databaseGallery,
         EditorIcons::kCarousel},
        {&AppLocalizations::knowledgeSlashImage,
         &AppLocalizations::knowledgeSlashImageSubtitle,
         {u"image", u"photo", u"picture", u"изображение", u"фото", u"картинка"},
         SC::media,
         std::nullopt,
         IT::image,
         EditorIcons::kImage},
        {&AppLocalizations::knowledgeSlashBoard,
         &AppLocalizations::knowledgeSlashBoardSubtitle,
         {u"kanban", u"board", u"доска", u"database", u"база"},
         SC::media,
         std::nullopt,
         IT::databaseBoard,
         EditorIcons::kKanban},
        {&AppLocalizations::knowledgeSlashSubPage,
         &AppLocalizations::knowledgeSlashSubPageSubtitle,
         {u"page", u"subpage", u"sub-page", u"страница", u"вложенная"},
         SC::media,
         std::nullopt,
         IT::subPage,
         EditorIcons::kDocument},
        {&AppLocalizations::knowledgeSlashCode,
         &AppLocalizations::knowledgeSlashCodeSubtitle,
         {u"code", u"код"},
         SC::media,
         std::nullopt,
         IT::code,
         EditorIcons::kCode},
        {&AppLocalizations::knowledgeSlashDivider,
         &AppLocalizations::knowledgeSlashDividerSubtitle,
         {u"divider", u"separator", u"разделитель"},
         SC::media,
         std::nullopt,
         IT::divider,
         EditorIcons::kHorizontalRule},
        {&AppLocalizations::knowledgeSlashCalloutInfo,
         &AppLocalizations::knowledgeSlashCalloutInfoSubtitle,
         {u"callout", u"info", u"информация"},
         SC::callouts,
         std::nullopt,
         IT::calloutInfo,
         EditorIcons::kInfo},
        {&AppLocalizations::knowledgeSlashCalloutWarning,
         &AppLocalizations::knowledgeSlashCalloutWarningSubtitle,
         {u"callout", u"warning", u"предупреждение"},
         SC::callouts,
         std::nullopt,
         IT::calloutWarning,
         EditorIcons::kWarning},
        {&AppLocalizations::knowledgeSlashCalloutSuccess,
         &AppLocalizations::knowledgeSlashCalloutSuccessSubtitle,
         {u"callout", u"success", u"успех"},
         SC::callouts,
         std::nullopt,
         IT::calloutSuccess,
         EditorIcons::kCheckCircle},
        {&AppLocalizations::knowledgeSlashCalloutError,
         &AppLocalizations::knowledgeSlashCalloutErrorSubtitle,
         {u"callout", u"error", u"ошибка"},
         SC::callouts,
         std::nullopt,
         IT::calloutError,
         EditorIcons::kErrorOutline},
    };
    return rows;
}

} // namespace

// Picks between two languages only: anything but Russian is English. The finished commands hold
// their own strings, so they don't depend on the localization object afterwards.
QList<SlashCommand> buildSlashCommands(bool russian, bool showPageTitle) {
    return buildSlashCommands(
        *AppLocalizationsX::l10n(QLocale(russian ? QLocale::Russian : QLocale::English)), showPageTitle);
}

// Makes a fresh list on each call, in table order, with "Page title" in front when asked for. That
// shifts the indices: the paragraph command is at 0 without it and at 1 with it, so an index
// belongs to the list it was taken from.
QList<SlashCommand> buildSlashCommands(const AppLocalizations &l10n, bool showPageTitle) {
    QList<SlashCommand> commands;
    // The 23 table rows and the page title; a larger table would still work, at the price of a
    // reallocation.
    commands.reserve(24);
    if (showPageTitle) {
        // Built by hand because it fits no table row: it has neither a text type nor an insert
        // type, and `isPageTitle` is what marks it. It must stay set, or choosing the command
        // would do nothing in the ribbon.
        SlashCommand title;
        title.icon = EditorIcons::kTitle;
        title.title = l10n.knowledgeSlashPageTitle();
        title.subtitle = l10n.knowledgeSlashPageTitleSubtitle();
        title.keywords = {QStringLiteral("page title"),
                          QStringLiteral("title"),
                          QStringLiteral("name"),
                          QStringLiteral("название"),
                          QStringLiteral("заголовок страницы"),
                          QStringLiteral("имя")};
        title.isPageTitle = true;
        commands.append(std::move(title));
    }
    for (const SlashRow &row : slashRows()) {
        SlashCommand command;
        command.icon = row.icon;
        // The inner parentheses are required: a call binds tighter than `.*`, so without them this
        // wouldn't compile.
        command.title = (l10n.*row.title)();
        // A null getter must not be called, so those rows repeat the title; the paragraph and both
        // list rows take this path.
        command.subtitle = row.subtitle ? (l10n.*row.subtitle)() : command.title;
        for (const char16_t *keyword : row.keywords) {
            // Reads up to the literal's terminating zero and makes a string of its own. Keywords
            // of both languages go in whatever the interface language is, so "h1" and "заголовок"
            // each find a heading in either one.
            command.keywords.append(QString::fromUtf16(keyword));
        }
        command.category = row.category;
        command.textType = row.textType;
        command.insertType = row.insertType;
        commands.append(std::move(command));
    }
    return commands;
}

// Keeps the commands whose title or one of whose keywords contains the query, in their old order
// and without ranking. " GRID " becomes "grid" and finds the database, table view and gallery rows
// through their keywords. The query is matched as one piece, inner spaces included, so "table
// view" matches that keyword while "view table" does not. Subtitles aren't searched. No match
// gives an empty list.
QList<SlashCommand> filterSlashCommands(const QList<SlashCommand> &commands, const QString &query) {
    const QString q = query.trimmed().toLower();
    // A bare slash or one followed by spaces lists everything.
    if (q.isEmpty()) {
        return commands;
    }
    QList<SlashCommand> kept;
    for (const SlashCommand &command : commands) {
        bool match = command.title.toLower().contains(q);
        // Keywords are looked at only if the title didn't match, and the loop stops at the first
        // hit, so a command is added once however many of its words fit.
        for (qsizetype i = 0; !match && i < command.keywords.size(); ++i) {
            match = command.keywords[i].toLower().contains(q);
        }
        if (match) {
            kept.append(command);
        }
    }
    return kept;
}

// Chooses the language in the same way as `buildSlashCommands`, so with the same flag the section
// headings and the commands agree.
QString slashSectionTitle(SlashCategory category, bool russian) {
    const auto l10n = AppLocalizationsX::l10n(QLocale(russian ? QLocale::Russian : QLocale::English));
    switch (category) {
    case SlashCategory::basic:
        return l10n->knowledgeSlashBasic();
    case SlashCategory::media:
        return l10n->knowledgeSlashMedia();
    case SlashCategory::callouts:
        return l10n->knowledgeSlashCallouts();
    }
    // Reached only by a value outside the enumerators above. With no default case, compilers can
    // warn when a new category is left out of the switch.
    return {};
}

// Tells "no query" from "empty query": "/" gives an empty string, while "a/b", " /h1" and an empty
// text give no value, since the slash must come first. "/table view" gives "table view" with its
// space kept, so spaces don't end a query, but a line break anywhere does.
std::optional<QString> slashQueryOf(const QString &text) {
    if (!text.startsWith(u'/') || text.contains(u'\n')) {
        return std::nullopt;
    }
    return text.mid(1);
}

// All conditions must hold at once. An inset above zero isn't enough by itself: a keyboard marked
// as closing hides the ribbon even while it still takes up room, and so does a selection of whole
// blocks or focus outside them.
bool slashRibbonVisible(const SlashRibbonInputs &inputs) {
    return inputs.narrowWindow && inputs.keyboardInset > 0 && !inputs.keyboardClosing &&
           inputs.focusInBlocks && !inputs.blocksSelected;
}
