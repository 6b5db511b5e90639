/*
 * Builds message plates and puts them on the overlay host found for a widget. Plain toasts differ
 * only in colour, duration and icon. An undo offer has three parts that live independently: the
 * plate with its button, a key handler kept per context widget, and a timer owned by the
 * application. The plate and the timer share one flag, which tells the final answer whether the
 * action was undone.
 */
#include "shared/widgets/snackbar_utils.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/overlays/undo_overlay.h"
#include "shared/widgets/toast_content.h"
#include "shared/widgets/ui_scope.h"

#include <QCoreApplication>
#include <QPointer>
#include <QShortcut>

#include <memory>

using namespace std::chrono_literals;

namespace SnackbarUtils {

namespace {

// The keyboard's "UNDO": the undo key while the keyboard is in the view that offered the plates
// undoes the newest of them still up. A text field there keeps the key for its own undo. The key
// is taken only while a plate can answer it.
class UndoKeys final : public QObject {
public:
    // Keeps one handler per context, found among its direct children and deleted with it. A second
    // shortcut for the same key in the same widget would make the key ambiguous. The cast is
    // dynamic_cast because the class has no Q_OBJECT, which qobject_cast requires.
    static UndoKeys *of(QWidget *context) {
        for (QObject *child : context->children())
            if (auto *keys = dynamic_cast<UndoKeys *>(child)) return keys;
        return new UndoKeys(context);
    }

    // Plates are appended, so the last one in the list is the newest. Both ways for a plate to go,
    // dismissal and destruction, lead to refresh.
    void add(NotificationPlate *plate) {
        m_plates.append(plate);
        connect(plate, &QObject::destroyed, this, [this](QObject *gone) { refresh(gone); });
        connect(plate, &NotificationPlate::dismissing, this, [this] { refresh(); });
        refresh();
    }

private:
    explicit UndoKeys(QWidget *context)
        : QObject(context), m_keys(new QShortcut(QKeySequence(QKeySequence::Undo), context)) {
        m_keys->setContext(Qt::WidgetWithChildrenShortcut);
        m_keys->setEnabled(false);
        connect(m_keys, &QShortcut::activated, this, [this] {
            // Plates already leaving are dropped first, so that last() is one that can still
            // answer.
            refresh();
            if (m_plates.isEmpty()) return;
            if (auto *content = qobject_cast<UndoContent *>(m_plates.last()->content())) content->undo();
        });
    }

    // `gone` is a plate being destroyed, no longer to be touched.
    void refresh(const QObject *gone = nullptr) {
        m_plates.removeIf([gone](const QPointer<NotificationPlate> &plate) {
            // The order of the tests matters: a plate being destroyed is recognised by its
            // address, before isDismissing would be called on an object already partly torn down.
            return plate.isNull() || plate.data() == gone || plate->isDismissing();
        });
        m_keys->setEnabled(!m_plates.isEmpty());
    }

    QShortcut *m_keys;
    QList<QPointer<NotificationPlate>> m_plates;
};

// Keeps the undo answer's timer alive until it fires, whatever happens to the window.
class PendingAnswer final : public QObject {
public:
    using QObject::QObject;
    Subscription timer;
};

// Takes over `plate`: without a host it is deleted and null is returned, so callers must use the
// result and not their own pointer.
NotificationPlate *insertPlate(QWidget *context, NotificationPlate *plate) {
    OverlayHost *host = OverlayHost::of(context);
    if (!host) {
        delete plate;
        return nullptr;
    }
    host->insert(plate);
    return plate;
}

NotificationPlate *showToast(QWidget *context, QColor accent, std::chrono::milliseconds duration,
                             AppIcon icon, const QString &message) {
    // The factory captures its values by copy, so it does not depend on this function's arguments
    // still existing when the plate calls it.
    auto *plate =
        new NotificationPlate(accent, duration,
                              [accent, icon, message](NotificationPlate *owner, std::function<void()>) {
                                  return new ToastContent(accent, icon, message, owner);
                              },
                              {});
    return insertPlate(context, plate);
}

} // namespace

NotificationPlate *showError(QWidget *context, const QString &message) {
    return showToast(context, UiScope::themeFor(context).colors.error, 3000ms, AppIcons::kError, message);
}

NotificationPlate *showSuccess(QWidget *context, const QString &message) {
    return showSuccessFor(context, message, 2000ms);
}

NotificationPlate *showSuccessFor(QWidget *context, const QString &message,
                                  std::chrono::milliseconds duration) {
    return showToast(context, UiScope::themeFor(context).colors.success, duration, AppIcons::kCheckCircle,
                     message);
}

NotificationPlate *showInfo(QWidget *context, const QString &message) {
    return showToast(context, UiScope::themeFor(context).colors.accentBlue, 2000ms, AppIcons::kInfo, message);
}

void showUndoSnackbar(QWidget *context, const QString &message, std::function<void()> onUndo, QColor color,
                      std::function<void(bool stands)> done) {
    // The flag is on the heap because both callbacks outlive this call, and either may be released
    // first.
    auto undone = std::make_shared<bool>(false);
    auto *plate = UndoOverlay::create(
        message,
        [undone, onUndo = std::move(onUndo)] {
            *undone = true;
            // The flag is already set here, so an answer that falls due while onUndo runs reports
            // the action as undone.
            if (onUndo) onUndo();
        },
        {}, color);
    // Without a host there is no plate and no key to enable, but the timer below still starts and
    // `done` gets true.
    if (insertPlate(context, plate)) UndoKeys::of(context)->add(plate);
    // Owned by the application and not by `context`, whose deletion would otherwise cancel the
    // answer.
    auto *pending = new PendingAnswer(qApp);
    pending->timer =
        AnimationClock::instance().singleShot(5400ms, pending, [undone, pending, done = std::move(done)] {
            if (done) done(!*undone);
            // Deletion is deferred because `pending` holds the timer whose callback is still
            // running.
            pending->deleteLater();
        });
}

} // namespace SnackbarUtils
