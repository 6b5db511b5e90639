/*
 * Declares a fixed-size pair of child widgets, a chip and its remove button, each with its own
 * action given at construction. The owner reacts to the removal action; the widget does not remove
 * itself.
 */
#pragma once

#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QString>

#include <functional>

class SelectableChip;

// A chosen item as a coloured chip with a remove button beside it.
class SelectionChip final : public KitWidget {
    Q_OBJECT
public:
    SelectionChip(const QString &label, const QColor &color, std::function<void()> onTap,
                  std::function<void()> onRemove, QWidget *parent = nullptr);

    SelectableChip *chip() const { return m_chip; }
    QWidget *removeButton() const { return m_remove; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void place();

    SelectableChip *m_chip;
    // Held as a plain QWidget because the button's class is local to the .cpp file.
    QWidget *m_remove;
};
