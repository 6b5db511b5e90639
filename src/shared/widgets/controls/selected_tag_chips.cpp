/*
 * Shows a list of tags as removable chips and wraps them into lines by hand, without a Qt layout.
 * setTags rebuilds the chips; flow computes their rectangles for a width, and both the size
 * queries and resizeEvent use it, so the reported height matches the placement. A press on a
 * chip's remove button only reports the tag id through the callback: the list itself changes when
 * the owner calls setTags again.
 */
#include "shared/widgets/controls/selected_tag_chips.h"

#include "shared/widgets/argb_color.h"
#include "shared/widgets/controls/selection_chip.h"

#include <QPointer>

namespace {

constexpr double kSpacing = 8;

} // namespace

SelectedTagChips::SelectedTagChips(std::function<void(const QString &)> onRemove, QWidget *parent)
    : KitWidget(parent), m_onRemove(std::move(onRemove)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SelectedTagChips::setTags(QList<Tag> tags) {
    m_tags = std::move(tags);
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const Tag &tag : m_tags) {
        const QString id = tag.id();
        // The pointer becomes null when this widget is destroyed, and the callback checks it
        // before use.
        QPointer<SelectedTagChips> self(this);
        auto *chip = new SelectionChip(
            tag.name(), colorFromArgb(tag.color()), [] {},
            [self, id] {
                if (self && self->m_onRemove) {
                    self->m_onRemove(id);
                }
            },
            this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        chip->show();
        m_chips.append(chip);
    }
    // The new chips need places even if the widget's size does not change. The handler ignores its
    // event, so null will do.
    resizeEvent(nullptr);
    updateGeometry();
}

QList<QRect> SelectedTagChips::flow(int width) const {
    QList<QRect> rects;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    const int spacing = ipx(kSpacing);
    for (const SelectionChip *chip : m_chips) {
        const QSize size = chip->sizeHint();
        // At width 200, chips 90 wide start at 0 and 98; a third would end at 286 and wraps. A
        // chip wider than the whole line stays on it when it comes first, so no empty line
        // appears.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        rects.append(QRect(QPoint(x, y), size));
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return rects;
}

int SelectedTagChips::heightForWidth(int width) const {
    int bottom = 0;
    for (const QRect &rect : flow(width)) {
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height.
        bottom = std::max(bottom, rect.bottom() + 1);
    }
    return bottom;
}

QSize SelectedTagChips::sizeHint() const {
    // Before the first layout the width may be tiny, which would stack the chips in a tall column;
    // 200 logical pixels is the least width assumed.
    const int width = std::max(this->width(), ipx(200));
    return QSize(m_chips.isEmpty() ? 0 : width, heightForWidth(width));
}

QSize SelectedTagChips::minimumSizeHint() const {
    return QSize(0, heightForWidth(width()));
}

void SelectedTagChips::resizeEvent(QResizeEvent *) {
    const QList<QRect> rects = flow(width());
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setGeometry(rects[i]);
    }
}

void SelectedTagChips::environmentChanged() {
    resizeEvent(nullptr);
    KitWidget::environmentChanged();
}
