#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class HeaderPillButton;

// The desktop page's header: the title over the free width, the favourites pill and the view
// pill, below `topPadding` of free space. Where one row cannot hold the title beside the pills,
// the pills move to a second row under it, at its end, and the side padding gives way toward 12 px
// only if even the title alone would not fit.
class DesktopKnowledgeHeader final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onToggleView;
        std::function<void()> onShowFavorites;
        double topPadding = 40;
        // The page's own side inset, so the title lines up with what the page shows under it.
        double sidePadding = 24;
        bool isListView = true;
    };
    explicit DesktopKnowledgeHeader(Options options, QWidget *parent = nullptr);

    HeaderPillButton *favoritesButton() const { return m_favorites; }
    HeaderPillButton *viewButton() const { return m_view; }
    QString title() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    struct Arrangement {
        bool stacked = false;
        double inset = 0;
    };
    Arrangement arrangementFor(int width) const;
    double titleAdvance() const;
    QRectF titleRect() const;
    void place();

    Options m_options;
    HeaderPillButton *m_favorites;
    HeaderPillButton *m_view;
    // As `place` last found it.
    Arrangement m_arrangement;
};
