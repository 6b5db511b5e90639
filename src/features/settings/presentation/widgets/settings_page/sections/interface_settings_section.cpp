/*
 * Shows the interface scale as one slider with a percent label. Dragging sends each value through
 * SettingsHelper to the bloc, and setSettings brings the stored scale back to the existing slider
 * and its label without a rebuild.
 */
#include "features/settings/presentation/widgets/settings_page/sections/interface_settings_section.h"

#include "core/settings/bloc/settings_bloc.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_section.h"
#include "features/settings/presentation/widgets/settings_page/components/slider_tile.h"

#include <cmath>

namespace {
constexpr AppIcon kZoomInIcon = AppIcon::symbol(0xE8FF);
} // namespace

InterfaceSettingsSection::InterfaceSettingsSection(SettingsBloc &bloc, Settings settings, bool desktop,
                                                   QWidget *parent)
    : SettingsSectionHost(desktop, parent), m_bloc(bloc), m_settings(std::move(settings)) {
    rebuild();
}

QString InterfaceSettingsSection::scaleLabel(double scale) {
    // The small epsilon keeps 1.15 (stored as 1.1499…) at 115.
    return QString::number(std::lround(scale * 100 + std::copysign(1e-9, scale))) + u'%';
}

void InterfaceSettingsSection::setSettings(const Settings &settings) {
    // Kept so that a later build() starts from the current scale.
    m_settings = settings;
    // Moved in place: a rebuild would drop the thumb the user is holding.
    if (m_slider) m_slider->setValue(settings.uiScale(), scaleLabel(settings.uiScale()));
}

QWidget *InterfaceSettingsSection::build() {
    const auto text = l10n();
    SettingsBloc *bloc = &m_bloc;
    // From 0.7 to 1.2 in 10 divisions each step is 0.05, so the stops read 70%, 75% and so on up
    // to 120%. Changing a bound or the count alone can put stops between whole percents.
    m_slider = new SliderTile({.icon = kZoomInIcon,
                               .title = text->settingsItemSize(),
                               .valueLabel = scaleLabel(m_settings.uiScale()),
                               .value = m_settings.uiScale(),
                               .min = kMinScale,
                               .max = kMaxScale,
                               .divisions = kDivisions,
                               .onChanged = [bloc](double value) { SettingsHelper(*bloc).setUiScale(value); },
                               .desktop = isDesktopStyle()});
    m_slider->setObjectName(QStringLiteral("scaleTile"));
    return new SettingsSection(text->settingsUiScaleHeader(), {m_slider}, isDesktopStyle());
}
