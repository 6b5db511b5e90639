/*
 * Paints a pill-shaped button that opens the templates card from a click or the keyboard. `open`
 * builds a panel whose callbacks close the card and continue in the activity detail overlay,
 * either with a seed for a new activity or with an existing series. The size follows the
 * translated label and the interface scale, so changes to either ask the layout to measure again.
 */
#include "features/activities/presentation/widgets/activities_page/templates_button_desktop.h"

#include "features/activities/presentation/widgets/activities_page/templates_card.h"
#include "features/activities/presentation/widgets/activities_page/templates_panel.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kHeight = 32;
}

TemplatesButtonDesktop::TemplatesButtonDesktop(ActivityTemplatesBloc &templates, ActivitiesBloc &activities,
                                               std::function<std::optional<QDateTime>()> initialDueDate,
                                               QWidget *parent)
    : KitWidget(parent), m_templates(templates), m_activities(activities),
      m_initialDueDate(std::move(initialDueDate)) {
    setObjectName(QStringLiteral("TemplatesButtonDesktop"));
    // Focus comes by Tab and not by click, so the ring in `paintEvent` does not appear after a
    // mouse press.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

TemplatesCard *TemplatesButtonDesktop::card() const {
    return m_card;
}

TemplatesButtonDesktop::~TemplatesButtonDesktop() {
    // The panel's callbacks hold `this`, so an open card is told to close when the button goes.
    if (m_card) m_card->close();
}

QSize TemplatesButtonDesktop::sizeHint() const {
    const QFontMetricsF metrics(fontFor(theme().text.bodySmall.withWeight(500)));
    // Left padding 12, symbol 16, gap 6 and right padding 12 make 46 before scaling, plus the
    // label. Rounding up keeps a fractional text width from being cut.
    return QSize(qCeil(px(12 + 16 + 6 + 12) + metrics.horizontalAdvance(l10n()->templates())), ipx(kHeight));
}

void TemplatesButtonDesktop::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const QRectF box = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hovered ? c.hoverFill : c.subtleFill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(c.accentOrange, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path and reaches 0.75 to either side at scale 1, so an inset
        // of 1 keeps the ring inside the widget.
        painter.drawRoundedRect(box.adjusted(px(1), px(1), -px(1), -px(1)), box.height() / 2,
                                box.height() / 2);
    }
    IconFonts::paint(painter, QRectF(px(12), 0, px(16), box.height()), AppIcon::symbol(0xE871), c.textPrimary,
                     px(16));
    painter.setPen(c.textPrimary);
    painter.setFont(fontFor(theme().text.bodySmall.withWeight(500)));
    // The label starts at 34, which is the padding, symbol and gap of `sizeHint` (12 + 16 + 6);
    // change them together.
    painter.drawText(box.adjusted(px(34), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l10n()->templates());
}

void TemplatesButtonDesktop::open() {
    // Repeated clicks or a held key do not stack a second card while one is set.
    if (m_card) return;
    auto *panel = new TemplatesPanel(m_templates, m_activities,
                                     TemplatesPanel::Callbacks{
                                         .onSpawn =
                                             [this](const Activity &seed) {
                                                 // The form opens while the card plays its way out.
                                                 if (m_card) m_card->close();
                                                 showActivityDetailOverlay(
                                                     this, std::nullopt,
                                                     m_initialDueDate ? m_initialDueDate() : std::nullopt,
                                                     std::nullopt, seed);
                                             },
                                         .onOpenSeries =
                                             [this](const Activity &series) {
                                                 if (m_card) m_card->close();
                                                 showActivityDetailOverlay(this, series);
                                             },
                                     });
    m_card = TemplatesCard::open(this, panel);
}

void TemplatesButtonDesktop::mouseReleaseEvent(QMouseEvent *event) {
    // Letting go outside the button does nothing, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
}

void TemplatesButtonDesktop::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    // Other keys go to the base class, so they are not swallowed here.
    KitWidget::keyPressEvent(event);
}

void TemplatesButtonDesktop::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void TemplatesButtonDesktop::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

void TemplatesButtonDesktop::environmentChanged() {
    KitWidget::environmentChanged();
    // Font and padding in `sizeHint` depend on the environment, so the layout must ask for the
    // size again.
    updateGeometry();
}

void TemplatesButtonDesktop::retranslate() {
    // A translated label may be wider or narrower; the repaint is still needed when the size
    // happens to stay the same.
    updateGeometry();
    update();
}
