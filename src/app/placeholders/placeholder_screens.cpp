#include "app/placeholders/placeholder_screens.h"

#include "app/placeholders/placeholder_page.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/ui_scope.h"

#include <QPointer>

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
        {u"TagsPage", &AppLocalizations::navTags},
        {u"ActivityDetailPage", &AppLocalizations::activityDetailPageName},
        {u"KnowledgeEditorPage", &AppLocalizations::knowledgeEditorPageName},
        {u"TagDetailPage", &AppLocalizations::tagDetailPageName},
        {u"/tags/:id", &AppLocalizations::tagDetailPageName},
        {u"TagEditor", &AppLocalizations::tagEditorName},
        {u"SearchOverlay", &AppLocalizations::navSearch},
    };
    for (const Entry &entry : kEntries)
        if (name == QStringView(entry.name)) return std::mem_fn(entry.text);
    // Only the names above are ever asked for; a new one shows itself until it has an entry.
    return [name](const AppLocalizations &) { return name; };
}

bool isCompact(QWidget *context) {
    return UiScope::logicalWidthFor(context) < 600;
}

// A dialog on desktop widths, a pushed page in compact windows.
PlaceholderPage *showOverlay(QWidget *context, const QString &name) {
    if (isCompact(context)) {
        PlaceholderPage *page = PlaceholderScreens::page(name);
        NavigatorTransitions::pushFadeScale(context, page);
        return page;
    }
    auto *dialog = PlaceholderScreens::page(name);
    dialog->showAsDialog(QSizeF(520, 360));
    FadeScaleDialog *shown = NavigatorTransitions::showFadeScaleDialog(context, dialog);
    dialog->addAction(std::mem_fn(&AppLocalizations::closeAction),
                      [shown = QPointer<FadeScaleDialog>(shown)] {
                          if (shown) shown->close();
                      });
    return dialog;
}

} // namespace

PlaceholderPage *PlaceholderScreens::tagsPage() {
    return page(QStringLiteral("TagsPage"));
}

PlaceholderPage *PlaceholderScreens::page(const QString &name) {
    return new PlaceholderPage(name, titleOf(name));
}

void PlaceholderScreens::showTagEditor(QWidget *context) {
    showOverlay(context, QStringLiteral("TagEditor"));
}

void PlaceholderScreens::showSearchOverlay(QWidget *context, const QString &searchContext) {
    // Where the search starts, for whoever looks at the placeholder from outside.
    showOverlay(context, QStringLiteral("SearchOverlay"))->setProperty("searchContext", searchContext);
}
