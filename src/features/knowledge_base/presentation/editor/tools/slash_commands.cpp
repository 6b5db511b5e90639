#include "features/knowledge_base/presentation/editor/tools/slash_commands.h"

#include "core/l10n/app_localizations.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"

#include <vector>

namespace {

struct SlashRow {
    const char16_t *titleEn;
    const char16_t *titleRu;
    const char16_t *subtitleEn; // null: the title again
    const char16_t *subtitleRu;
    std::vector<const char16_t *> keywords;
    SlashCategory category;
    std::optional<TextBlockType> textType;
    std::optional<InsertBlockType> insertType;
    AppIcon icon;
};

using TT = TextBlockType;
using IT = InsertBlockType;
using SC = SlashCategory;

const std::vector<SlashRow> &slashRows() {
    static const std::vector<SlashRow> rows{
        {u"Plain paragraph",
         u"Обычный параграф",
         nullptr,
         nullptr,
         {u"text", u"paragraph", u"p", u"текст"},
         SC::basic,
         TT::paragraph,
         std::nullopt,
         EditorIcons::kTextFields},
        {u"Heading 1",
         u"Заголовок 1",
         u"Large heading",
         u"Большой заголовок",
         {u"h1", u"heading1", u"заголовок"},
         SC::basic,
         TT::heading1,
         std::nullopt,
         EditorIcons::kTitle},
        {u"Heading 2",
         u"Заголовок 2",
         u"Medium heading",
         u"Средний заголовок",
         {u"h2", u"heading2", u"заголовок"},
         SC::basic,
         TT::heading2,
         std::nullopt,
         EditorIcons::kTitle},
        {u"Heading 3",
         u"Заголовок 3",
         u"Small heading",
         u"Маленький заголовок",
         {u"h3", u"heading3", u"заголовок"},
         SC::basic,
         TT::heading3,
         std::nullopt,
         EditorIcons::kTitle},
        {u"Checkbox",
         u"Чекбокс",
         u"Task list",
         u"Список задач",
         {u"checkbox", u"todo", u"task", u"чекбокс", u"задача"},
         SC::basic,
         TT::checkbox,
         std::nullopt,
         EditorIcons::kCheckBoxOutline},
        {u"Bullet list",
         u"Маркированный список",
         nullptr,
         nullptr,
         {u"bullet", u"ul", u"list", u"список"},
         SC::basic,
         TT::bulletList,
         std::nullopt,
         EditorIcons::kCircle},
        {u"Numbered list",
         u"Список с номерами",
         nullptr,
         nullptr,
         {u"numbered", u"ol", u"list", u"список"},
         SC::basic,
         TT::numberedList,
         std::nullopt,
         EditorIcons::kNumberedList},
        {u"Quote",
         u"Цитата",
         u"Quote block",
         u"Блок цитаты",
         {u"quote", u"цитата"},
         SC::basic,
         TT::quote,
         std::nullopt,
         EditorIcons::kQuote},
        {u"Toggle list",
         u"Список-переключатель",
         u"Collapsible content",
         u"Сворачиваемое содержимое",
         {u"toggle", u"collapse", u"collapsible", u"dropdown", u"accordion", u"переключатель", u"свернуть",
          u"список"},
         SC::basic,
         std::nullopt,
         IT::toggle,
         EditorIcons::kArrowRight},
        {u"Table",
         u"Таблица",
         u"Insert table",
         u"Вставить таблицу",
         {u"table", u"таблица"},
         SC::media,
         std::nullopt,
         IT::table,
         EditorIcons::kTableChart},
        {u"Database",
         u"База данных",
         u"Table of pages with typed properties",
         u"Таблица страниц с типизированными свойствами",
         {u"database", u"db", u"grid", u"properties", u"база данных", u"бд", u"база"},
         SC::media,
         std::nullopt,
         IT::database,
         EditorIcons::kGrid},
        {u"Table view",
         u"Таблица",
         u"Database shown as a table",
         u"База данных в виде таблицы",
         {u"table view", u"grid", u"таблица", u"табличный вид"},
         SC::media,
         std::nullopt,
         IT::database,
         EditorIcons::kTableRows},
        {u"Timeline",
         u"Таймлайн",
         u"Database shown on a time axis",
         u"База данных на оси времени",
         {u"timeline", u"time", u"calendar", u"schedule", u"таймлайн", u"время", u"календарь", u"расписание"},
         SC::media,
         std::nullopt,
         IT::databaseTimeline,
         EditorIcons::kTimeline},
        {u"Gallery",
         u"Галерея",
         u"Database shown as cards",
         u"База данных в виде карточек",
         {u"gallery", u"cards", u"grid", u"галерея", u"карточки"},
         SC::media,
         std::nullopt,
         IT::databaseGallery,
         EditorIcons::kCarousel},
        {u"Image",
         u"Изображение",
         u"Insert photo",
         u"Вставить фото",
         {u"image", u"photo", u"picture", u"изображение", u"фото", u"картинка"},
         SC::media,
         std::nullopt,
         IT::image,
         EditorIcons::kImage},
        {u"Board",
         u"Доска",
         u"Board with columns and cards",
         u"Доска со столбцами и карточками",
         {u"kanban", u"board", u"доска", u"database", u"база"},
         SC::media,
         std::nullopt,
         IT::databaseBoard,
         EditorIcons::kKanban},
        {u"Sub-page",
         u"Вложенная страница",
         u"A page inside this page",
         u"Страница внутри этой страницы",
         {u"page", u"subpage", u"sub-page", u"страница", u"вложенная"},
         SC::media,
         std::nullopt,
         IT::subPage,
         EditorIcons::kDocument},
        {u"Code",
         u"Код",
         u"Code block",
         u"Блок кода",
         {u"code", u"код"},
         SC::media,
         std::nullopt,
         IT::code,
         EditorIcons::kCode},
        {u"Divider",
         u"Разделитель",
         u"Horizontal rule",
         u"Горизонтальная линия",
         {u"divider", u"separator", u"разделитель"},
         SC::media,
         std::nullopt,
         IT::divider,
         EditorIcons::kHorizontalRule},
        {u"Callout: Info",
         u"Callout: Информация",
         u"Info block",
         u"Информационный блок",
         {u"callout", u"info", u"информация"},
         SC::callouts,
         std::nullopt,
         IT::calloutInfo,
         EditorIcons::kInfo},
        {u"Callout: Warning",
         u"Callout: Предупреждение",
         u"Warning block",
         u"Блок предупреждения",
         {u"callout", u"warning", u"предупреждение"},
         SC::callouts,
         std::nullopt,
         IT::calloutWarning,
         EditorIcons::kWarning},
        {u"Callout: Success",
         u"Callout: Успех",
         u"Success block",
         u"Блок успеха",
         {u"callout", u"success", u"успех"},
         SC::callouts,
         std::nullopt,
         IT::calloutSuccess,
         EditorIcons::kCheckCircle},
        {u"Callout: Error",
         u"Callout: Ошибка",
         u"Error block",
         u"Блок ошибки",
         {u"callout", u"error", u"ошибка"},
         SC::callouts,
         std::nullopt,
         IT::calloutError,
         EditorIcons::kErrorOutline},
    };
    return rows;
}

} // namespace

QList<SlashCommand> buildSlashCommands(const AppLocalizations &l10n, bool showPageTitle) {
    return buildSlashCommands(l10n.localeName() == QLatin1String("ru"), showPageTitle);
}

QList<SlashCommand> buildSlashCommands(bool russian, bool showPageTitle) {
    QList<SlashCommand> commands;
    commands.reserve(24);
    if (showPageTitle) {
        SlashCommand title;
        title.icon = EditorIcons::kTitle;
        title.title = russian ? QStringLiteral("Название страницы") : QStringLiteral("Page title");
        title.subtitle = russian ? QStringLiteral("Крупный заголовок, закреплённый вверху страницы")
                                 : QStringLiteral("Large title pinned to the top of the page");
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
        command.title = QString::fromUtf16(russian ? row.titleRu : row.titleEn);
        const char16_t *subtitle = russian ? row.subtitleRu : row.subtitleEn;
        command.subtitle = subtitle ? QString::fromUtf16(subtitle) : command.title;
        for (const char16_t *keyword : row.keywords) {
            command.keywords.append(QString::fromUtf16(keyword));
        }
        command.category = row.category;
        command.textType = row.textType;
        command.insertType = row.insertType;
        commands.append(std::move(command));
    }
    return commands;
}

QList<SlashCommand> filterSlashCommands(const QList<SlashCommand> &commands, const QString &query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return commands;
    }
    QList<SlashCommand> kept;
    for (const SlashCommand &command : commands) {
        bool match = command.title.toLower().contains(q);
        for (qsizetype i = 0; !match && i < command.keywords.size(); ++i) {
            match = command.keywords[i].toLower().contains(q);
        }
        if (match) {
            kept.append(command);
        }
    }
    return kept;
}

QString slashSectionTitle(SlashCategory category, bool russian) {
    switch (category) {
    case SlashCategory::basic:
        return russian ? QStringLiteral("Основные") : QStringLiteral("Basic");
    case SlashCategory::media:
        return russian ? QStringLiteral("Медиа и данные") : QStringLiteral("Media & data");
    case SlashCategory::callouts:
        return russian ? QStringLiteral("Выноски") : QStringLiteral("Callouts");
    }
    return {};
}

std::optional<QString> slashQueryOf(const QString &text) {
    if (!text.startsWith(u'/') || text.contains(u'\n')) {
        return std::nullopt;
    }
    return text.mid(1);
}

bool slashRibbonVisible(const SlashRibbonInputs &inputs) {
    return inputs.narrowWindow && inputs.keyboardInset > 0 && !inputs.keyboardClosing &&
           inputs.focusInBlocks && !inputs.blocksSelected;
}
