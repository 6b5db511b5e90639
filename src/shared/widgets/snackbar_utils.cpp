#include "shared/widgets/snackbar_utils.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/overlays/undo_overlay.h"
#include "shared/widgets/toast_content.h"
#include "shared/widgets/ui_scope.h"

#include <QCoreApplication>

#include <memory>

using namespace std::chrono_literals;

namespace SnackbarUtils {

namespace {

// Keeps the undo answer's timer alive until it fires, whatever happens to the window.
class PendingAnswer final : public QObject {
public:
    using QObject::QObject;
    Subscription timer;
};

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
    auto undone = std::make_shared<bool>(false);
    auto *plate = UndoOverlay::create(
        message,
        [undone, onUndo = std::move(onUndo)] {
            *undone = true;
            if (onUndo) onUndo();
        },
        {}, color);
    insertPlate(context, plate);
    auto *pending = new PendingAnswer(qApp);
    pending->timer =
        AnimationClock::instance().singleShot(5400ms, pending, [undone, pending, done = std::move(done)] {
            if (done) done(!*undone);
            pending->deleteLater();
        });
}

} // namespace SnackbarUtils
