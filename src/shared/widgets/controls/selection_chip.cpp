/*
 * Joins a coloured chip and a round remove button into one widget of fixed size. The two children
 * each handle their own presses, with separate actions, and this widget only measures and places
 * them. sizeHint and place use the same hints and gap, so they must change together; place runs at
 * construction, on resize and on an environment change.
 */
#include "shared/widgets/controls/selection_chip.h"

#include "shared/widgets/controls/selectable_chip.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QPainter>

namespace {

constexpr double kGap = 6;
constexpr double kIconSize = 16;
constexpr double kButtonSize = 24;
constexpr AppIcon kCloseRounded = AppIcon::round(0xE5CD);

// The round remove button: the whole square takes hits, Enter or Space remove while focused.
class RemoveButton final : public KitWidget {
public:
    // The action moves into the feedback object, which covers presses for the whole button.
    RemoveButton(std::function<void()> onRemove, QWidget *parent)
        : KitWidget(parent),
          m_feedback(new InstantPressedFeedback(this, {.onTap = std::move(onRemove), .borderRadius = 999})) {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(ipx(kButtonSize), ipx(kButtonSize)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            painter.setPen(QPen(colors().textSecondary, px(1)));
            // Only a pen is set, so the painter's default empty brush leaves the circle unfilled.
            // The ring lies 1 px inside the edge, where its stroke is not cut off.
            painter.drawEllipse(QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1)));
        }
        IconFonts::paint(painter, rect(), kCloseRounded, colors().textSecondary, px(kIconSize));
    }

private:
    InstantPressedFeedback *m_feedback;
};

} // namespace

SelectionChip::SelectionChip(const QString &label, const QColor &color, std::function<void()> onTap,
                             std::function<void()> onRemove, QWidget *parent)
    : KitWidget(parent), m_chip(new SelectableChip(label, color, std::move(onTap), true, this)),
      m_remove(new RemoveButton(std::move(onRemove), this)) {
    // The button shows only an icon, so assistive tools need a name to read out.
    m_remove->setAccessibleName(QStringLiteral("remove"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both children must exist by now, since place asks each for its size hint.
    place();
}

QSize SelectionChip::sizeHint() const {
    const QSize chip = m_chip->sizeHint();
    const QSize remove = m_remove->sizeHint();
    return QSize(chip.width() + ipx(kGap) + remove.width(), std::max(chip.height(), remove.height()));
}

// Sets both children to their hinted sizes, whatever size this widget has, and centres the lower
// one on the higher. With a chip 30 high and a button of 24, the chip sits at y 0 and the button
// at (30 - 24) / 2 = 3.
void SelectionChip::place() {
    const QSize chip = m_chip->sizeHint();
    const QSize remove = m_remove->sizeHint();
    const int height = std::max(chip.height(), remove.height());
    m_chip->setGeometry(0, (height - chip.height()) / 2, chip.width(), chip.height());
    m_remove->setGeometry(chip.width() + ipx(kGap), (height - remove.height()) / 2, remove.width(),
                          remove.height());
}

void SelectionChip::resizeEvent(QResizeEvent *) {
    place();
}

void SelectionChip::environmentChanged() {
    // The hints and the gap follow the scale, so the children are placed again even when no resize
    // follows.
    place();
    KitWidget::environmentChanged();
}
