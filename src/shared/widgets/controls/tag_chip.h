#pragma once

#include "core/tags/domain/entities/tag.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>

// One tag on a card: its name on a light tint of its colour. Takes no clicks.
class TagChip final : public KitWidget {
    Q_OBJECT
public:
    explicit TagChip(Tag tag, QWidget *parent = nullptr);

    void setTag(Tag tag);
    const Tag &tag() const { return m_tag; }
    // The tint: the tag's colour with its own alpha times 0.22 in dark looks and 0.12 in light.
    QColor fillColor() const;
    // White reads on the dark looks' tint; on the light look's faint tint it vanishes, so the name
    // takes the primary text colour there.
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    QFont labelFont() const;

    Tag m_tag;
    QColor m_shownFill;
    QColor m_fromFill;
    AnimationController m_fade;
};
