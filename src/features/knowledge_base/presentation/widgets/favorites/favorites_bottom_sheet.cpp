/*
 * Stacks a grip and the favourites content in one sheet whose preferred height follows the content
 * up to a share of the window. When the content reports its last entry gone, the sheet's geometry
 * is invalidated, so that its holder can ask for the size again.
 */
#include "features/knowledge_base/presentation/widgets/favorites/favorites_bottom_sheet.h"

#include "shared/widgets/bottom_sheet_handle.h"

#include <algorithm>

namespace {
// Above the handle, as every sheet of the app has.
constexpr double kAboveHandle = 8;
} // namespace

FavoritesBottomSheet::FavoritesBottomSheet(QList<KnowledgeItem> items, FavoritesContent::Callbacks callbacks,
                                           QWidget *parent)
    : KitWidget(parent), m_handle(new BottomSheetHandle(this)),
      m_content(new FavoritesContent(std::move(items), std::move(callbacks), FavoritesContent::Ground::sheet,
                                     this)) {
    setObjectName(QStringLiteral("FavoritesBottomSheet"));
    connect(m_content, &FavoritesContent::emptied, this, &QWidget::updateGeometry);
}

QSize FavoritesBottomSheet::sizeHint() const {
    // In a window 800 high the limit is 520; a longer list then scrolls inside the content.
    const int limit = qRound(window()->height() * 0.65);
    return QSize(
        window()->width(),
        std::min(ipx(kAboveHandle) + m_handle->sizeHint().height() + m_content->wantedHeight(), limit));
}

void FavoritesBottomSheet::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    const int top = ipx(kAboveHandle);
    const int handle = m_handle->sizeHint().height();
    m_handle->setGeometry(0, top, width(), handle);
    // Clamped at zero: a sheet lower than its grip would otherwise give a negative height.
    m_content->setGeometry(0, top + handle, width(), std::max(0, height() - top - handle));
}
