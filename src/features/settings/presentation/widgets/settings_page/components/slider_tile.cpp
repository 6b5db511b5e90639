/*
 * Builds a settings row around a slider and its value label, in one of two layouts picked once at
 * construction. On desktop the icon and title sit in a label column and the slider and value share
 * a bordered box; otherwise the slider lies under the title and value. New stored values arrive
 * through setValue(), and environmentChanged() sets every size that depends on scale or font.
 */
#include "features/settings/presentation/widgets/settings_page/components/slider_tile.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_icon_view.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_value_box.h"
#include "shared/widgets/app_slider.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

SliderTile::SliderTile(Options options, QWidget *parent)
    : KitWidget(parent), m_desktop(options.desktop), m_slider(new AppSlider),
      m_value(new SettingsText(options.valueLabel, SettingsText::Role::value)) {
    m_slider->setRange(options.min, options.max);
    m_slider->setDivisions(options.divisions);
    m_slider->setValue(options.value);
    m_slider->setColor(SettingsStyle::accent());
    m_slider->setOnChanged(std::move(options.onChanged));
    m_value->setColor(SettingsStyle::accent());
    m_value->setWeight(600);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *icon = new SettingsIconView(options.icon, m_desktop ? 18 : 22);
    icon->setColor(SettingsStyle::accent());
    auto *title =
        new SettingsText(options.title, m_desktop ? SettingsText::Role::muted : SettingsText::Role::title);
    auto *row = new QHBoxLayout(this);
    if (m_desktop) {
        title->setWeight(500);
        m_labelColumn = new QWidget;
        auto *label = new QHBoxLayout(m_labelColumn);
        label->setContentsMargins(0, 0, 0, 0);
        label->addWidget(icon);
        label->addWidget(title, 1);
        row->addWidget(m_labelColumn);
        // The stretch takes the spare width, which keeps the box at the right edge.
        row->addStretch(1);
        auto *box = new SettingsValueBox;
        box->row()->addWidget(m_slider);
        box->row()->addWidget(m_value);
        row->addWidget(box);
    } else {
        // Top alignment keeps the icon beside the title line; by default it would be centred over
        // title and slider together.
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        top->addWidget(title, 1);
        top->addWidget(m_value);
        column->addLayout(top);
        column->addWidget(m_slider);
        row->addLayout(column, 1);
    }
    // Must come last: it casts the installed layout and tests m_labelColumn to tell the two styles
    // apart.
    environmentChanged();
}

void SliderTile::setValue(double value, const QString &valueLabel) {
    // A held thumb already shows the value the user is choosing; a stored value from an earlier
    // movement must not pull it back.
    if (!m_slider->isHeld()) m_slider->setValue(value);
    // The label is updated even while the thumb is held; only the thumb position is guarded.
    m_value->setText(valueLabel);
}

QString SliderTile::valueLabel() const {
    return m_value->text();
}

void SliderTile::environmentChanged() {
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setSpacing(ipx(12));
    row->setContentsMargins(ipx(m_desktop ? 4 : 16), ipx(8), ipx(m_desktop ? 4 : 12), ipx(8));
    // m_labelColumn is set only in the desktop layout. The value gets a fixed width there, so the
    // box does not change size as the label goes from "5%" to "100%".
    if (m_labelColumn) {
        m_labelColumn->layout()->setSpacing(ipx(10));
        SettingsTile::sizeLabelColumn(m_labelColumn, ipx(SettingsTile::kLabelColumnWidth));
        m_slider->setLogicalWidth(120);
        // 36 wide unless the widest label needs more in this font.
        m_value->setFixedWidth(std::max(
            ipx(36), qCeil(QFontMetricsF(m_value->font()).horizontalAdvance(QStringLiteral("120%"))) + 1));
    } else {
        m_slider->setLogicalWidth(std::nullopt);
        // Width limits stay untouched during a drag, so the slider is not resized under the
        // pointer.
        if (!m_slider->isHeld()) {
            m_slider->setMinimumWidth(0);
            m_slider->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    KitWidget::environmentChanged();
}
