/*
 * Builds a tappable row with an icon, title, subtitle and trailing widget. In the desktop style
 * the icon and title form a label column and the subtitle sits with the trailing widget in a value
 * box; in the compact style the texts are stacked between icon and trailing widget. Taps go to the
 * feedback object, which receives the callbacks. The constructor ends by calling
 * environmentChanged, so first sizing and later scale changes share one path.
 */
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_icon_view.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_value_box.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsTile::SettingsTile(Options options, QWidget *parent)
    : KitWidget(parent), m_desktop(options.desktop),
      m_title(
          new SettingsText(options.title, m_desktop ? SettingsText::Role::muted : SettingsText::Role::title)),
      m_subtitle(new SettingsText(options.subtitle,
                                  m_desktop ? SettingsText::Role::body : SettingsText::Role::small)),
      m_trailing(options.trailing) {
    // The row can be reached with the Tab key as well as by a click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(options.title);
    // A row without a trailing widget of its own gets a chevron, so the layouts below can add
    // m_trailing without a check.
    if (!m_trailing) {
        auto *chevron = new SettingsIconView(AppIcons::kChevronRight, m_desktop ? 16 : 20);
        m_trailing = chevron;
    }
    auto *icon = new SettingsIconView(options.icon, m_desktop ? 18 : 22);
    icon->setColor(SettingsStyle::accent());
    auto *row = new QHBoxLayout(this);
    if (m_desktop) {
        m_title->setWeight(500);
        m_labelColumn = new QWidget;
        auto *label = new QHBoxLayout(m_labelColumn);
        label->setContentsMargins(0, 0, 0, 0);
        label->addWidget(icon);
        label->addWidget(m_title, 1);
        row->addWidget(m_labelColumn);
        // The spare width goes between label and value, which keeps the box at the right edge.
        row->addStretch(1);
        auto *box = new SettingsValueBox;
        // Right alignment keeps a short value next to the trailing widget.
        m_subtitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->row()->addWidget(m_subtitle, 1);
        box->row()->addWidget(m_trailing);
        row->addWidget(box, 0);
    } else {
        // A narrow window gives the texts a second line rather than cutting them.
        m_title->setWrap(true);
        m_subtitle->setWrap(true);
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        row->addLayout(texts, 1);
        row->addWidget(m_trailing);
    }
    // The callbacks are moved out of the options here, so onTap and onTapDown must not be read
    // from them afterwards.
    m_feedback = new InstantPressedFeedback(
        this, {.onTap = std::move(options.onTap), .onTapDown = std::move(options.onTapDown)});
    // Needs the row layout, the label column and the feedback object, so it has to stay after all
    // three are made. Called from a constructor, it runs this class's version.
    environmentChanged();
}

// Shared with the segmented tile so that labels in both kinds of row start from the same width. It
// is a minimum, not a fixed width: a longer title may widen its column.
void SettingsTile::sizeLabelColumn(QWidget *column, int minimumWidth) {
    column->setMinimumWidth(minimumWidth);
    column->setMaximumWidth(QWIDGETSIZE_MAX);
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString SettingsTile::title() const {
    return m_title->text();
}

QString SettingsTile::subtitle() const {
    return m_subtitle->text();
}

// The text itself ignores an unchanged value and asks for a new layout otherwise.
void SettingsTile::setSubtitle(const QString &subtitle) {
    m_subtitle->setText(subtitle);
}

void SettingsTile::environmentChanged() {
    // The cast holds because the constructor installs a QHBoxLayout in both styles.
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setSpacing(ipx(12));
    row->setContentsMargins(ipx(m_desktop ? 4 : 16), ipx(m_desktop ? 8 : 12), ipx(m_desktop ? 4 : 12),
                            ipx(m_desktop ? 8 : 12));
    // The column exists only in the desktop style. Its width is set again because the minimum is
    // in device pixels and would otherwise keep the old scale.
    if (m_labelColumn) {
        m_labelColumn->layout()->setSpacing(ipx(10));
        sizeLabelColumn(m_labelColumn, ipx(kLabelColumnWidth));
    }
    // The pressed area has rounded corners in the desktop style and square ones in the compact
    // style.
    m_feedback->setBorderRadius(px(m_desktop ? 8 : 0));
    KitWidget::environmentChanged();
}
