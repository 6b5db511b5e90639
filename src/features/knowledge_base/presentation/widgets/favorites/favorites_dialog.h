#pragma once

#include "features/knowledge_base/presentation/widgets/favorites/favorites_content.h"

// The favourites panel of medium and expanded windows: a card 380 wide and at most 80 % of the
// window's height.
class FavoritesDialog final : public KitWidget {
    Q_OBJECT
public:
    FavoritesDialog(QList<KnowledgeItem> items, FavoritesContent::Callbacks callbacks,
                    QWidget *parent = nullptr);

    FavoritesContent *content() const { return m_content; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FavoritesContent *m_content;
};
