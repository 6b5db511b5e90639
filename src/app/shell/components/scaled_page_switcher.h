#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QList>

class LiveScaleLayer;

// Keeps every page built and shows the one at the index; a newly shown page scales in from
// 0.96 to 1 over 450 ms, drawn as it is at each frame over the page itself, which keeps its size.
class ScaledPageSwitcher : public KitWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{450};
    static constexpr double kStartScale = 0.96;

    explicit ScaledPageSwitcher(QWidget *parent = nullptr);

    void setPages(const QList<QWidget *> &pages);
    void setIndex(int index);
    int index() const { return m_index; }
    QWidget *page(int index) const { return m_pages.value(index); }
    // The scale the shown page is drawn at now.
    double currentScale() const;
    bool isAnimating() const { return m_controller.isRunning(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> m_pages;
    int m_index = 0;
    AnimationController m_controller{kDuration};
    LiveScaleLayer *m_overlay;
};
