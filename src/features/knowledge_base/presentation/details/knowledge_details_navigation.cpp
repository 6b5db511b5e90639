#include "features/knowledge_base/presentation/details/knowledge_details_navigation.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

QCoro::Task<> openKnowledgeDetails(QWidget *context, KnowledgeEditorCubit &cubit,
                                   std::optional<QPointF> anchor, KnowledgeDetailsPickers pickers) {
    // A small object to wait on; it dies with the context, so a closed page ends the wait.
    auto *finished = new QObject(context);
    QPointer<QObject> guard(finished);
    KnowledgeDetails::openKnowledgeDetails(context, cubit,
                                           anchor ? std::optional<QPoint>(anchor->toPoint()) : std::nullopt,
                                           std::move(pickers), [guard] {
                                               if (guard) guard->deleteLater();
                                           });
    if (guard) co_await qCoro(guard.data(), &QObject::destroyed);
}
