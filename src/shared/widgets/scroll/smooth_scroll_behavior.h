#pragma once

#include "core/async/subscription.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;

// The scrolling of every scrollable view: wheels and trackpads scroll, touch drags scroll with a
// bounce at the ends, mouse drags do not (they are free for selection and dragging). The
// scroll bars are 8 pixels thick with round thumbs that show only while the view scrolls.
class SmoothScrollBehavior final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the area, whose viewport owns it.
    static SmoothScrollBehavior *install(QAbstractScrollArea *area, bool bounces = true);

    ~SmoothScrollBehavior() override;

    bool isThumbShown() const { return m_thumbShown; }
    static constexpr int kThickness = 8;
    static constexpr int kRadius = 4;

private:
    SmoothScrollBehavior(QAbstractScrollArea *area, bool bounces);
    void scrolled();
    void setThumbShown(bool shown);
    void applyStyle();

    QPointer<QAbstractScrollArea> m_area;
    QPointer<QWidget> m_viewport;
    bool m_thumbShown = false;
    Subscription m_hide;
};
