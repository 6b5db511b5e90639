/*
 * Stacks the given rows with a thin divider between neighbours and puts an optional header above
 * them. The rows are gathered in a widget of their own first, so the same stack can go straight
 * into the column in the desktop style or into a card in the compact one. Adding a row to that
 * layout makes it a Qt child of the stack, and m_children merely keeps the pointers in order.
 */
#include "features/settings/presentation/widgets/settings_page/components/settings_section.h"

#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "shared/widgets/content_card.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// A 1-pixel rule, inset from both edges in cards.
class SectionDivider final : public KitWidget {
public:
    SectionDivider(double inset, QWidget *parent = nullptr) : KitWidget(parent), m_inset(inset) {
        // The thickness is a plain pixel, not scaled, so the line stays thin at larger interface
        // scales.
        setFixedHeight(1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The inset is converted at paint time and taken from both sides: at scale 1, an inset of
        // 16 in a 400-pixel row leaves a line of 368.
        QPainter(this).fillRect(QRectF(rect()).adjusted(px(m_inset), 0, -px(m_inset), 0), colors().border);
    }

private:
    double m_inset;
};

} // namespace

SettingsSection::SettingsSection(const QString &header, QList<QWidget *> children, bool desktop,
                                 QWidget *parent)
    : KitWidget(parent), m_children(std::move(children)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(8));
    if (!header.isEmpty()) {
        m_header = new SettingsText(header,
                                    desktop ? SettingsText::Role::header : SettingsText::Role::sectionHeader);
        if (!desktop) m_header->setContentsMargins(ipx(4), 0, 0, 0);
        column->addWidget(m_header);
    }
    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);
    for (int i = 0; i < m_children.size(); ++i) {
        // Dividers go before each row but the first, so three rows get two and a single row none.
        // The compact inset of 16 matches the left margin of the compact tiles.
        if (i > 0) rowColumn->addWidget(new SectionDivider(desktop ? 0 : 16));
        rowColumn->addWidget(m_children[i]);
    }
    if (desktop) {
        column->addWidget(rows);
    } else {
        // The card adds no padding because the rows bring their own margins.
        column->addWidget(new ContentCard(rows, ContentCard::Options{.padding = QMarginsF(0, 0, 0, 0)}));
    }
}
