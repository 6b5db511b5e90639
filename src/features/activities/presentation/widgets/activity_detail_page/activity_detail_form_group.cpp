/*
 * Lays out a titled block of form entries in one of two looks, with hairlines between neighbouring
 * entries. On compact the entries sit inside a rounded card; on desktop they sit straight on the
 * group. The heading is a widget of its own that paints its text and places an optional trailing
 * widget at its right end. Both group constructors end in the same build step, which takes the
 * entries over as Qt children, so they are deleted along with the group.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_group.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/content_card.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A hairline between two entries; inset on compact so it stops short of the card's edges.
class GroupDivider final : public KitWidget {
public:
    GroupDivider(bool inset, QWidget *parent) : KitWidget(parent), m_inset(inset) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The inset is taken off both ends: at a scale of 1, a 300 wide divider paints from 16 to
        // 284.
        const double inset = m_inset ? px(16) : 0;
        painter.fillRect(QRectF(inset, 0, width() - 2 * inset, 1), colors().separator());
    }

private:
    bool m_inset;
};

// The compact card behind a group's entries, rounded as the kit's content cards are.
class GroupCard final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().surface);
        const double radius = px(ContentCard::radiusFor(sizeClass()));
        painter.drawRoundedRect(rect(), radius, radius);
    }
};

} // namespace

ActivityDetailSectionLabel::ActivityDetailSectionLabel(QString text, bool desktop, QWidget *trailing,
                                                       QWidget *parent)
    : KitWidget(parent), m_text(std::move(text)), m_desktop(desktop), m_trailing(trailing) {
    // Makes the label the owner of the trailing widget; no layout holds it, so resizeEvent has to
    // place it.
    if (m_trailing) m_trailing->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ActivityDetailSectionLabel::shownText() const {
    return m_desktop ? m_text : m_text.toUpper();
}

void ActivityDetailSectionLabel::setText(const QString &text) {
    m_text = text;
    updateGeometry();
    update();
}

QSize ActivityDetailSectionLabel::sizeHint() const {
    const double trailing = m_trailing ? m_trailing->sizeHint().height() : 0;
    // The vertical policy is Fixed, so this height is what a layout gives the label: a trailing
    // widget 30 high raises it from 22 to 30 at a scale of 1.
    return QSize(ipx(200), int(std::max(px(22), trailing)));
}

void ActivityDetailSectionLabel::resizeEvent(QResizeEvent *) {
    if (!m_trailing) return;
    const QSize hint = m_trailing->sizeHint();
    // Right-aligned and centred vertically: in a 300 by 22 label, an 80 by 20 widget lands at x
    // 220, y 1.
    m_trailing->setGeometry(width() - hint.width(), (height() - hint.height()) / 2, hint.width(),
                            hint.height());
}

void ActivityDetailSectionLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    TextStyle style = theme().text.labelMedium.withWeight(600);
    if (!m_desktop) style = style.withLetterSpacing(0.8);
    painter.setFont(fontFor(style));
    painter.setPen(colors().textTertiary);
    painter.drawText(QRectF(m_desktop ? 0 : px(4), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     shownText());
}

ActivityDetailFormGroup::ActivityDetailFormGroup(const QString &label, QList<QWidget *> entries, bool desktop,
                                                 QWidget *labelTrailing, QWidget *parent)
    : KitWidget(parent), m_desktop(desktop) {
    // Must exist before build runs, which puts it first in the column.
    m_label = new ActivityDetailSectionLabel(label, desktop, labelTrailing, this);
    build(std::move(entries));
}

ActivityDetailFormGroup::ActivityDetailFormGroup(QList<QWidget *> entries, bool desktop, QWidget *parent)
    : KitWidget(parent), m_desktop(desktop) {
    build(std::move(entries));
}

void ActivityDetailFormGroup::build(QList<QWidget *> entries) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(8));
    if (m_label) column->addWidget(m_label);
    QWidget *holder = this;
    QVBoxLayout *entryColumn = column;
    if (!m_desktop) {
        m_card = new GroupCard(this);
        entryColumn = new QVBoxLayout(m_card);
        entryColumn->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_card);
        holder = m_card;
    } else {
        // Created without a parent, since addLayout hands it to the outer column.
        entryColumn = new QVBoxLayout;
        column->addLayout(entryColumn);
    }
    // No gap here, so on compact and desktop alike only the hairlines part the entries; the outer
    // spacing of 8 applies below the label.
    entryColumn->setSpacing(0);
    for (int i = 0; i < entries.size(); ++i) {
        // Skipping the first entry leaves no line at the top or bottom: three entries get two
        // dividers, and one or none gets no divider.
        if (i > 0) {
            auto *divider = new GroupDivider(!m_desktop, holder);
            m_dividers.append(divider);
            entryColumn->addWidget(divider);
        }
        entries[i]->setParent(holder);
        entryColumn->addWidget(entries[i]);
        m_entries.append(entries[i]);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ActivityDetailFormGroup::paintEvent(QPaintEvent *) {}
