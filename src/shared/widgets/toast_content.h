#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

// The body of a message plate: an icon badge in the accent and up to three lines of text.
class ToastContent : public KitWidget {
    Q_OBJECT
public:
    ToastContent(QColor color, AppIcon icon, QString message, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The message as drawn at this width.
    QStringList messageLines(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double badgeSize() const;
    double gap() const;

    QColor m_color;
    AppIcon m_icon;
    QString m_message;
};
