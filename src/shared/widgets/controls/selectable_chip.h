#pragma once

#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QString>

#include <functional>

class InstantPressedFeedback;

// A coloured pill with a label that reacts to clicks (and Enter or Space while focused). Its look
// does not depend on `selected`.
class SelectableChip final : public KitWidget {
    Q_OBJECT
public:
    SelectableChip(QString label, QColor color, std::function<void()> onTap, bool selected = true,
                   QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label;
    QColor m_color;
    bool m_selected;
    InstantPressedFeedback *m_feedback;
};
