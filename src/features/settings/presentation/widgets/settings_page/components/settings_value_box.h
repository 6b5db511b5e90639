#pragma once

#include "shared/widgets/kit_widget.h"

class QHBoxLayout;

// The rounded, bordered box that holds a value on the right of a desktop-style settings row.
class SettingsValueBox final : public KitWidget {
    Q_OBJECT
public:
    explicit SettingsValueBox(QWidget *parent = nullptr);
    QHBoxLayout *row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    QHBoxLayout *m_row;
};
