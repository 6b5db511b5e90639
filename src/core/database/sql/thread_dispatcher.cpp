#include "core/database/sql/thread_dispatcher.h"

#include <QObject>

QObject *threadDispatcher() {
    // Never deleted: queued deliveries may still target it while the thread winds down.
    thread_local QObject *dispatcher = new QObject;
    return dispatcher;
}
