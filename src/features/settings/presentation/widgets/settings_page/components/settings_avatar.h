#pragma once

#include "shared/widgets/kit_widget.h"

#include <QImage>

#include <optional>

// A round avatar with the initial of a name ("?" without one) on the accent's soft fill.
class SettingsAvatar final : public KitWidget {
    Q_OBJECT
public:
    SettingsAvatar(const std::optional<QString> &name, double diameter, QWidget *parent = nullptr);

    // The first character of the name in upper case, "?" when the name is absent or empty.
    static QString initialOf(const std::optional<QString> &name);
    QString initial() const { return m_initial; }
    // A picture shown in the circle instead of the initial; a null image shows the initial again.
    void setImage(QImage image);
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    QString m_initial;
    double m_diameter;
    QImage m_image;
};
