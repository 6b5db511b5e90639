#pragma once

#include "shared/widgets/kit_widget.h"

#include <QRegion>

// A floating entry of an overlay host. It decides where it sits in the host and which part of
// it takes input.
class OverlayEntry : public KitWidget {
    Q_OBJECT
public:
    using KitWidget::KitWidget;

    // Its geometry in a host of this size; the whole host by default.
    virtual QRect placement(QSize hostSize) const { return QRect(QPoint(0, 0), hostSize); }
    // The part the host shows and lets take input, in its own coordinates. The host's mask
    // clips painting as well as input, so a shadow drawn around an entry is part of it.
    virtual QRegion hitRegion() const { return rect(); }
    // Dialogs, sheets and menus belong to the screen they were opened over; plates do not.
    virtual bool belongsToScreen() const { return false; }
    // False while it only shows itself going (a dismissed dialog fading out): the pointer then
    // reaches what lies beneath. Tell the host when it changes.
    virtual bool takesInput() const { return true; }
    // Closes it as its owner would without a value (dialogs and sheets answer their caller).
    virtual void dismiss();
    void place();

protected:
    // The look's style sheet keeps the scope's font and palette from reaching the widgets below,
    // so a label that chose no font of its own would show in the system's font, unscaled and in
    // the system's ink. The entry lends such labels the scope's text as it joins the host and
    // whenever the look or the scale changes; a label that chose its own font keeps it.
    void environmentChanged() override;

private:
    void lendScopeText();
};
