/*
 * Gives the favourites content a card of fixed width, which it fills completely. Once the content
 * empties, the geometry is invalidated so that the holder can ask for the new height.
 */
#include "features/knowledge_base/presentation/widgets/favorites/favorites_dialog.h"

#include <algorithm>

FavoritesDialog::FavoritesDialog(QList<KnowledgeItem> items, FavoritesContent::Callbacks callbacks,
                                 QWidget *parent)
    : KitWidget(parent), m_content(new FavoritesContent(std::move(items), std::move(callbacks),
                                                        FavoritesContent::Ground::dialog, this)) {
    setObjectName(QStringLiteral("FavoritesDialog"));
    connect(m_content, &FavoritesContent::emptied, this, &QWidget::updateGeometry);
}

QSize FavoritesDialog::sizeHint() const {
    // In a window 1000 high the limit is 800; longer lists scroll inside the content.
    const int limit = qRound(window()->height() * 0.8);
    return QSize(ipx(380), std::min(m_content->wantedHeight(), limit));
}

void FavoritesDialog::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    m_content->setGeometry(rect());
}
