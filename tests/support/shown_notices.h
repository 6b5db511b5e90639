#pragma once

#include "shared/widgets/notification_plate.h"
#include "shared/widgets/toast_content.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStringList>

// The messages of the notices shown while it lives, in order, each taken as it shows. A notice
// leaves after its few seconds on the animation clock, and on a busy machine those can pass
// before a test gets to look for it among the window's children.
class ShownNotices final : public QObject {
public:
    ShownNotices() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownNotices() override { QCoreApplication::instance()->removeEventFilter(this); }

    qsizetype count() const { return m_messages.size(); }
    // The messages of the notices shown after the first `count`.
    QStringList since(qsizetype count) const { return m_messages.mid(count); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show) return false;
        auto *plate = qobject_cast<NotificationPlate *>(watched);
        if (!plate || m_plates.contains(plate)) return false;
        if (const auto *toast = qobject_cast<const ToastContent *>(plate->content())) {
            m_plates.append(plate);
            m_messages << toast->messageLines(1000).join(u' ');
        }
        return false;
    }

private:
    QList<QPointer<NotificationPlate>> m_plates;
    QStringList m_messages;
};
