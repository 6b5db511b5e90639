#include "shared/widgets/overlays/overlay_host.h"

#include "shared/widgets/bring_into_view_event.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

void OverlayEntry::place() {
    if (parentWidget()) setGeometry(placement(parentWidget()->size()));
}

void OverlayEntry::environmentChanged() {
    lendScopeText();
    KitWidget::environmentChanged();
}

void OverlayEntry::lendScopeText() {
    static constexpr char kLentFont[] = "lentScopeFont";
    static constexpr char kLentInk[] = "lentScopeInk";
    const QFont text = fontFor(theme().text.bodyMedium);
    for (QLabel *label : findChildren<QLabel *>()) {
        // A font or ink the label's owner set, before or since, is the owner's.
        if (label->testAttribute(Qt::WA_SetFont) &&
            label->property(kLentFont).value<QFont>() != label->font())
            continue;
        label->setFont(text);
        label->setProperty(kLentFont, label->font());
        if (label->testAttribute(Qt::WA_SetPalette) && !label->property(kLentInk).toBool()) continue;
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, colors().textPrimary);
        label->setPalette(ink);
        label->setProperty(kLentInk, true);
    }
}

void OverlayEntry::dismiss() {
    if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->remove(this);
}

OverlayHost::OverlayHost(QWidget *parent) : UiScope(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    parent->installEventFilter(this);
    follow();
    // Hidden until something is put on it.
    hide();
    updateMask();
}

OverlayHost *OverlayHost::of(QWidget *context) {
    QWidget *outermostScope = nullptr;
    for (QWidget *w = context; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<OverlayHost *>(w)) return host;
        if (auto *host = w->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly)) return host;
        if (qobject_cast<UiScope *>(w)) outermostScope = w;
    }
    if (!context) return nullptr;
    // Inside the root scope, so entries take the window's look; scaled subtrees below it do not
    // scale the floating entries.
    return new OverlayHost(outermostScope ? outermostScope : context->window());
}

void OverlayHost::insert(OverlayEntry *entry) {
    entry->setParent(this);
    entry->installEventFilter(this);
    m_entries.append(entry);
    entry->place();
    entry->show();
    entry->raise();
    for (const auto &feedback : m_feedback)
        if (feedback) feedback->raise();
    raise();
    updateMask();
}

void OverlayHost::holdFeedback(QWidget *feedback) {
    feedback->setParent(this);
    feedback->installEventFilter(this);
    m_feedback.append(feedback);
    feedback->show();
    feedback->raise();
    raise();
    updateMask();
}

bool OverlayHost::showsFeedback() const {
    return std::ranges::any_of(m_feedback, [](const QPointer<QWidget> &w) { return w && !w->isHidden(); });
}

void OverlayHost::remove(OverlayEntry *entry) {
    if (!entry || !m_entries.contains(entry)) return;
    m_entries.removeAll(entry);
    entry->hide();
    entry->deleteLater();
    updateMask();
}

QList<OverlayEntry *> OverlayHost::entries() const {
    QList<OverlayEntry *> alive;
    for (const auto &entry : m_entries)
        if (entry) alive.append(entry);
    return alive;
}

OverlayHost::SteppedAside OverlayHost::stepAside(QWidget *screen) {
    SteppedAside aside;
    for (auto *entry : entries()) {
        if (!entry->belongsToScreen() || !entry->isVisible()) continue;
        aside.append(entry);
        m_aside.append({entry, screen});
        entry->hide();
    }
    return aside;
}

void OverlayHost::comeBack(const SteppedAside &entries) {
    m_aside.removeIf([&entries](const auto &aside) { return !aside.first || entries.contains(aside.first); });
    for (const auto &entry : entries) {
        if (!entry || !m_entries.contains(entry)) continue;
        entry->show();
        entry->raise();
    }
    raise();
    updateMask();
    for (const auto &entry : entries)
        if (entry && m_entries.contains(entry)) entry->setFocus(Qt::OtherFocusReason);
}

void OverlayHost::dismissScreenEntries() {
    for (auto *entry : entries())
        if (entry->belongsToScreen()) entry->dismiss();
}

void OverlayHost::follow() {
    setGeometry(parentWidget()->rect());
    raise();
}

bool OverlayHost::event(QEvent *event) {
    if (event->type() != BringIntoViewEvent::eventType()) return UiScope::event(event);
    const QWidget *target = static_cast<BringIntoViewEvent *>(event)->target();
    QPointer<QWidget> screen;
    for (const auto &[entry, belongsTo] : std::as_const(m_aside))
        if (target && entry && (entry == target || entry->isAncestorOf(target))) screen = belongsTo;
    // Leaving the route over the screen brings the entry back.
    if (screen) BringIntoViewEvent::send(screen);
    return true;
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            follow();
            for (auto *entry : entries())
                entry->place();
        } else if (event->type() == QEvent::ChildAdded) {
            // A page added later must not cover the floating entries.
            raise();
        }
    } else if (m_feedback.contains(watched)) {
        // Destroy arrives before the pointer clears, so it leaves the list here.
        if (event->type() == QEvent::Destroy) m_feedback.removeAll(watched);
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
            event->type() == QEvent::Destroy)
            updateMask();
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
               event->type() == QEvent::Show || event->type() == QEvent::Hide ||
               event->type() == QEvent::Destroy) {
        updateMask();
    }
    return false;
}

void OverlayHost::updateMask() {
    const bool feedback = showsFeedback();
    if (feedback) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        clearMask();
        // The layer may have stepped aside with nothing on it; a drag's feedback brings it back.
        if (isHidden()) show();
        return;
    }
    QRegion region;
    bool shown = false;
    bool takesInput = false;
    for (auto *entry : entries()) {
        // Shown unless hidden on purpose: while the layer itself is hidden no entry is visible.
        if (entry->isHidden()) continue;
        shown = true;
        takesInput = takesInput || entry->takesInput();
        region += entry->hitRegion().translated(entry->pos());
    }
    // The mask also clips painting, so entries that only show themselves going keep it and let
    // the pointer through the whole layer instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesInput);
    // An empty mask would mean "no mask"; one pixel outside the host keeps it empty for input.
    if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
    setMask(region);
    // With nothing on it the layer steps aside altogether: a layer over the whole window, even
    // masked, keeps the pages beneath from moving their painted pixels when they scroll.
    if (shown == isHidden()) setVisible(shown);
}
