#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class HeaderPillButton;

// The desktop page's header: the title over the free width, the favourites pill and the view
// pill, below `topPadding` of free space.
class DesktopKnowledgeHeader final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onToggleView;
        std::function<void()> onShowFavorites;
        double topPadding = 40;
        bool isListView = true;
    };
    explicit DesktopKnowledgeHeader(Options options, QWidget *parent = nullptr);

    HeaderPillButton *favoritesButton() const { return m_favorites; }
    HeaderPillButton *viewButton() const { return m_view; }
    QString title() const;
    // Logical height at the current scale, padding included.
    int preferredHeight() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    void place();

    Options m_options;
    HeaderPillButton *m_favorites;
    HeaderPillButton *m_view;
};
