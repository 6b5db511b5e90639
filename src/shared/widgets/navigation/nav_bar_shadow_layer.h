#pragma once

#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>

class NavBarContainer;

// The shadows of floating bars, painted by their host beneath them: a bar inside a container
// of its own size would have a shadow it drew itself cut off in straight lines at the
// container's edges. The layer covers only the shadows' area and lets the pointer through to what
// lies under it, so the page keeps every click around the bars.
class NavBarShadowLayer final : public KitWidget {
    Q_OBJECT
public:
    explicit NavBarShadowLayer(QWidget *parent);

    // Bars anywhere below the layer's parent; each stops drawing its own shadow.
    void setBars(const QList<NavBarContainer *> &bars);
    // The host placed its bars: follow them.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    struct Cached {
        QString key;
        QImage image;
        int extent = 0;
    };

    QList<QPointer<NavBarContainer>> m_bars;
    QHash<const NavBarContainer *, Cached> m_cache;
};
