#pragma once

#include "features/knowledge_base/presentation/widgets/favorites/favorites_content.h"

class BottomSheetHandle;

// The favourites panel of compact windows: a sheet at most 65 % of the window's height, with the
// grip on top.
class FavoritesBottomSheet final : public KitWidget {
    Q_OBJECT
public:
    FavoritesBottomSheet(QList<KnowledgeItem> items, FavoritesContent::Callbacks callbacks,
                         QWidget *parent = nullptr);

    FavoritesContent *content() const { return m_content; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BottomSheetHandle *m_handle;
    FavoritesContent *m_content;
};
