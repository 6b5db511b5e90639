/*
 * Declares a row that is built once from its options and restyled when the environment changes;
 * the current choice is read from the button group.
 */
#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QStringList>

#include <functional>

class QButtonGroup;
class QAbstractButton;

// A settings row with a single-choice segmented button; segment i stands for index i.
class SegmentedTile final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        AppIcon icon;
        QString title;
        QStringList options;
        // The starting choice only; later clicks do not update it.
        int selectedIndex = 0;
        // May be empty; clicks then just move the selection.
        std::function<void(int index)> onChanged;
        bool desktop = false;
    };

    explicit SegmentedTile(Options options, QWidget *parent = nullptr);

    int selectedIndex() const;
    // Null when no segment has this index.
    QAbstractButton *segment(int index) const;
    int segmentCount() const;

protected:
    void environmentChanged() override;

private:
    void applyLook();

    Options m_options;
    QButtonGroup *m_group;
    // Stays null in the compact style, which has no label column.
    QWidget *m_labelColumn = nullptr;
};
