#pragma once

#include <QScrollBar>

class ScrollBarFade;

// The thin sideways bar of a view that scrolls its own content sideways (a board, a table): it
// lies along the strip the view gives it, shows only while the content runs past the view, fades
// in while it moves and out at rest like every bar of the app, and takes the pointer's drag. The
// view moves it quietly as its content scrolls; only the user's moves reach `valueChanged`.
class SidewaysScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    // `parent` owns the bar; it is usually the view itself.
    explicit SidewaysScrollBar(QWidget *parent);

    // `overflow`: how much of the content lies past the view; `offset`: how far it is scrolled;
    // `pageStep`: the width the view shows; all in the parent's pixels.
    void follow(double overflow, double offset, int pageStep, int singleStep);
    // Along the bottom edge of `area`, in the parent's coordinates, as thick as the look makes it.
    void placeAlongBottomOf(const QRect &area);

private:
    ScrollBarFade *m_fade;
};
