/*
 * Builds a row with an icon, a title and one checkable button per option, and reports clicks by
 * index. The button group holds the live choice, while the options keep only the starting one. The
 * constructor fixes the arrangement, desktop or compact, for the life of the tile. Sizes and
 * colours are set apart from it in applyLook, which runs once the layout exists and again on each
 * environment change.
 */
#include "features/settings/presentation/widgets/settings_page/components/segmented_tile.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_icon_view.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_value_box.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SegmentedTile::SegmentedTile(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)), m_group(new QButtonGroup(this)) {
    auto *segments = new QWidget;
    segments->setObjectName(QStringLiteral("segments"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    for (int i = 0; i < m_options.options.size(); ++i) {
        auto *button = new QPushButton(m_options.options[i]);
        button->setCheckable(true);
        // An index outside the list matches no button, so the tile then starts with nothing
        // chosen.
        button->setChecked(i == m_options.selectedIndex);
        button->setCursor(Qt::PointingHandCursor);
        // The option's index becomes the button's id, which is what clicks, selectedIndex and
        // segment work with. The group is exclusive by default, so checking one segment unchecks
        // the last.
        m_group->addButton(button, i);
        segmentRow->addWidget(button);
    }
    // idClicked follows clicks, not setChecked, so building the tile does not call onChanged. A
    // click on the segment already chosen does report its index again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        if (m_options.onChanged) m_options.onChanged(index);
    });

    auto *icon = new SettingsIconView(m_options.icon, m_options.desktop ? 18 : 22);
    icon->setColor(SettingsStyle::accent());
    auto *title = new SettingsText(m_options.title,
                                   m_options.desktop ? SettingsText::Role::muted : SettingsText::Role::title);
    auto *row = new QHBoxLayout(this);
    if (m_options.desktop) {
        title->setWeight(500);
        m_labelColumn = new QWidget;
        auto *label = new QHBoxLayout(m_labelColumn);
        label->setContentsMargins(0, 0, 0, 0);
        label->addWidget(icon);
        label->addWidget(title, 1);
        row->addWidget(m_labelColumn);
        // The stretch takes the spare width and pushes the value box to the right edge.
        row->addStretch(1);
        auto *box = new SettingsValueBox;
        box->row()->addWidget(segments);
        row->addWidget(box);
    } else {
        // The segments sit under the title here, so the icon is held at the top, beside the title,
        // instead of being centred on both.
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->addWidget(title);
        column->addWidget(segments);
        row->addLayout(column, 1);
    }
    // Must come last: it reads the row layout and the label column made above.
    applyLook();
}

// The group answers -1 while no segment is checked.
int SegmentedTile::selectedIndex() const {
    return m_group->checkedId();
}

QAbstractButton *SegmentedTile::segment(int index) const {
    return m_group->button(index);
}

int SegmentedTile::segmentCount() const {
    return int(m_group->buttons().size());
}

// Safe to repeat, since each value is set afresh from the current scale and colours. The cast
// relies on the constructor having installed a QHBoxLayout.
void SegmentedTile::applyLook() {
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setSpacing(ipx(12));
    row->setContentsMargins(ipx(m_options.desktop ? 4 : 16), ipx(8), ipx(m_options.desktop ? 4 : 12), ipx(8));
    if (m_labelColumn) {
        m_labelColumn->layout()->setSpacing(ipx(10));
        SettingsTile::sizeLabelColumn(m_labelColumn, ipx(SettingsTile::kLabelColumnWidth));
    }
    // The chosen segment in the settings accent, the others plain.
    const QString accent = SettingsStyle::accent().name();
    for (QAbstractButton *button : m_group->buttons()) {
        button->setMinimumHeight(ipx(30));
        // Borders and text keep their alpha through the HexArgb names. The last argument fills
        // both places marked %5, so the chosen segment's border matches its fill.
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: %2px; padding: 0 %3px; "
                           "background: transparent; color: %4; }"
                           "QPushButton:checked { background: %5; color: white; border-color: %5; }")
                .arg(colors().border.name(QColor::HexArgb))
                .arg(ipx(8))
                .arg(ipx(12))
                .arg(colors().textPrimary.name(QColor::HexArgb))
                .arg(accent));
    }
}

void SegmentedTile::environmentChanged() {
    applyLook();
    KitWidget::environmentChanged();
}
