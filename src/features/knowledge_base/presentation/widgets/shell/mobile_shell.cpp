/*
 * Supplies the compact pieces for KnowledgeShell: one header for both views, and a list view that
 * is either the card grid or an empty state when there are no pages. makeListView records which of
 * the two it built in m_showsEmpty. listViewOutdated compares that record with the current pages,
 * so that setData rebuilds the view when the answer changes, and retranslate uses it to tell
 * whether there are texts to renew.
 */
#include "features/knowledge_base/presentation/widgets/shell/mobile_shell.h"

#include "features/knowledge_base/presentation/pages/knowledge_texts.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "features/knowledge_base/presentation/widgets/mobile_knowledge_header.h"
#include "shared/widgets/empty_state.h"

#include <QVBoxLayout>

namespace knowledge {

MobileShell::MobileShell(ShellCallbacks callbacks, bool isListView, QWidget *parent)
    : KnowledgeShell(true, std::move(callbacks), isListView, parent) {
    setObjectName(QStringLiteral("KnowledgeMobileShell"));
}

// onOpenSettings is passed on even when empty, in which case the header makes no settings button.
QWidget *MobileShell::makeHeader(bool isListView) {
    return new MobileKnowledgeHeader(MobileKnowledgeHeader::Options{
        .onOpenSettings = callbacks().onOpenSettings,
        .onToggleView = callbacks().onToggleView,
        .onShowFavorites = callbacks().onShowFavorites,
        .isListView = isListView,
    });
}

bool MobileShell::listViewOutdated() const {
    // If the empty state was built and one page arrives, this compares true with false and the
    // view is made again. Going from one page to two leaves both sides false, and the grid is just
    // fed.
    return m_showsEmpty != rootItems().isEmpty();
}

QWidget *MobileShell::makeListView() {
    // Taken from the data at each build, so the record matches the list view made last.
    m_showsEmpty = rootItems().isEmpty();
    if (!m_showsEmpty) return makeGrid(makeHeader(true));
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader(true));
    const KnowledgeTexts texts = KnowledgeTexts::of(*l10n());
    auto *empty = new EmptyState(EmptyState::Content{
        .icon = AppIcons::kSchool,
        .title = texts.noEntries,
        .message = texts.emptyMessage,
        .actionLabel = texts.newEntry,
        .actionColor = theme().accent,
        .iconFill = std::nullopt,
    });
    empty->setObjectName(QStringLiteral("emptyState"));
    connect(empty, &EmptyState::actionTriggered, this, [this] {
        if (callbacks().onCreate) callbacks().onCreate();
    });
    // The stretch of 1 gives the empty state all the height the header leaves.
    layout->addWidget(empty, 1);
    return column;
}

// The empty state holds its texts; the grid and the graph read theirs as they paint.
void MobileShell::retranslate() {
    // The view check is needed because m_showsEmpty keeps its value from the last list view while
    // the graph is shown.
    if (isListView() && m_showsEmpty) remakeView();
}

QWidget *MobileShell::makeGraphHeader() {
    return makeHeader(false);
}

} // namespace knowledge
