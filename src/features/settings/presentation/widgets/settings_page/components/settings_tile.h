#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QPointF>

#include <functional>

class InstantPressedFeedback;
class SettingsText;

// One settings row: the accent icon, the title and the current value or an explanation, then a
// trailing control or a chevron. The whole row is one tap target (Enter and Space when focused);
// the tap-down hands over the pointer's global position so a menu can open where it went down.
class SettingsTile final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        AppIcon icon;
        QString title;
        QString subtitle;
        std::function<void()> onTap;
        std::function<void(QPointF globalPosition)> onTapDown;
        // Owned by the tile; none: a chevron.
        QWidget *trailing = nullptr;
        // Desktop style: a fixed label column and the value in a bordered box.
        bool desktop = false;
    };

    // The desktop label column is at least this wide and as wide as its title when the row has
    // the room; only a row too narrow for both cuts the title.
    static constexpr double kLabelColumnWidth = 160;
    static void sizeLabelColumn(QWidget *column, int minimumWidth);

    explicit SettingsTile(Options options, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    bool isDesktopStyle() const { return m_desktop; }
    QWidget *trailing() const { return m_trailing; }
    InstantPressedFeedback *feedback() const { return m_feedback; }

protected:
    void environmentChanged() override;

private:
    bool m_desktop;
    SettingsText *m_title;
    SettingsText *m_subtitle;
    QWidget *m_trailing;
    QWidget *m_labelColumn = nullptr;
    InstantPressedFeedback *m_feedback;
};
