#pragma once

#include "shared/widgets/kit_widget.h"

// The page title over the desktop mode bar.
class DesktopActivitiesHeader final : public KitWidget {
    Q_OBJECT
public:
    explicit DesktopActivitiesHeader(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;
};
