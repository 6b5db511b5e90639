#include "app/placeholders/placeholder_screens.h"

#include "app/placeholders/placeholder_page.h"

#include <functional>

namespace {

using Text = PlaceholderPage::Text;

// What each screen of later work is called on its placeholder.
Text titleOf(const QString &name) {
    struct Entry {
        const char16_t *name;
        QString (AppLocalizations::*text)() const;
    };
    static constexpr Entry kEntries[] = {
        {u"KnowledgeBasePage", &AppLocalizations::navKnowledgeBase},
        {u"ActivityDetailPage", &AppLocalizations::activityDetailPageName},
        {u"KnowledgeEditorPage", &AppLocalizations::knowledgeEditorPageName},
        {u"TagDetailPage", &AppLocalizations::tagDetailPageName},
        {u"/tags/:id", &AppLocalizations::tagDetailPageName},
    };
    for (const Entry &entry : kEntries)
        if (name == QStringView(entry.name)) return std::mem_fn(entry.text);
    // Only the names above are ever asked for; a new one shows itself until it has an entry.
    return [name](const AppLocalizations &) { return name; };
}

} // namespace

PlaceholderPage *PlaceholderScreens::page(const QString &name) {
    return new PlaceholderPage(name, titleOf(name));
}
