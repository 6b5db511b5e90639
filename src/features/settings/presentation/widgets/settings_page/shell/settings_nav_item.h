#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class InstantPressedFeedback;

// One entry of the settings rail: icon and label, the selection fill and accent icon when chosen.
class SettingsNavItem final : public KitWidget {
    Q_OBJECT
public:
    SettingsNavItem(AppIcon icon, QString label, std::function<void()> onTap, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    InstantPressedFeedback *feedback() const { return m_feedback; }
    QSize sizeHint() const override;
    // The ring that marks where the keyboard is; a click takes focus without it.
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void environmentChanged() override;

private:
    AppIcon m_icon;
    QString m_label;
    bool m_selected = false;
    bool m_keyboardFocus = false;
    InstantPressedFeedback *m_feedback;
};
