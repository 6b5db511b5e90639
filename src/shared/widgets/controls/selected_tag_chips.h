#pragma once

#include "core/tags/domain/entities/tag.h"
#include "shared/widgets/kit_widget.h"

#include <QList>

#include <functional>

class SelectionChip;

// The tags chosen for a page as a wrapping flow of removable chips, 8 px apart both ways. Without
// tags it takes no space.
class SelectedTagChips final : public KitWidget {
    Q_OBJECT
public:
    explicit SelectedTagChips(std::function<void(const QString &tagId)> onRemove, QWidget *parent = nullptr);

    void setTags(QList<Tag> tags);
    QList<SelectionChip *> chips() const { return m_chips; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    // The chips' rectangles at a width, in order.
    QList<QRect> flow(int width) const;

    std::function<void(const QString &)> m_onRemove;
    QList<Tag> m_tags;
    QList<SelectionChip *> m_chips;
};
