#pragma once

#include "shared/widgets/ui_scope.h"

#include <QList>
#include <QPointer>

#include <utility>

class OverlayEntry;

// The one layer of floating entries of a window (plates, dialogs, sheets, menus): a child kept
// on top of its siblings and sized to its parent. Only where an entry takes input does the
// layer take it; everywhere else clicks reach the page beneath. It sits above any scaled part
// of the window, so it is a scope of its own: the owner gives it the interface scale.
class OverlayHost final : public UiScope {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget *parent);

    // The host that encloses `context`: the nearest ancestor's host, made when there is none yet
    // on the outermost scope above `context` (or on its window).
    static OverlayHost *of(QWidget *context);

    // Newer entries lie over older ones. The host owns the entry.
    void insert(OverlayEntry *entry);
    // Removes and deletes the entry; nothing when it is not (any longer) here.
    void remove(OverlayEntry *entry);
    QList<OverlayEntry *> entries() const;

    // A route shown over a screen sits below this layer, so the dialogs and sheets of the screen
    // step aside (hidden, still alive) while it is up and come back when it closes. Plates stay.
    // One of them asked to be seen (`BringIntoViewEvent`) asks for `screen` in its place, so the
    // route over it is left.
    using SteppedAside = QList<QPointer<OverlayEntry>>;
    SteppedAside stepAside(QWidget *screen);
    void comeBack(const SteppedAside &entries);
    // The screen beneath was replaced: its dialogs and sheets close, answering no value.
    void dismissScreenEntries();

    // A drag's feedback lies over every entry and takes no input. While one is shown the layer
    // drops its mask and lets every pointer event through: a mask change repaints the whole
    // window, a move of an unmasked child only where it was and where it is.
    void holdFeedback(QWidget *feedback);
    bool showsFeedback() const;
    // An entry's `takesInput` changed.
    void inputChanged() { updateMask(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void updateMask();

    QList<QPointer<OverlayEntry>> m_entries;
    QList<QPointer<QWidget>> m_feedback;
    // The entries stepped aside, each with the screen it belongs to.
    QList<std::pair<QPointer<OverlayEntry>, QPointer<QWidget>>> m_aside;
};
