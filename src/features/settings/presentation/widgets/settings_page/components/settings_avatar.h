#pragma once

#include "shared/widgets/kit_widget.h"

#include <optional>

// A round avatar with the initial of a name ("?" without one) on the accent's soft fill.
class SettingsAvatar final : public KitWidget {
    Q_OBJECT
public:
    SettingsAvatar(const std::optional<QString> &name, double diameter, QWidget *parent = nullptr);

    // The first character of the name in upper case, "?" when the name is absent or empty.
    static QString initialOf(const std::optional<QString> &name);
    QString initial() const { return m_initial; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    QString m_initial;
    double m_diameter;
};
