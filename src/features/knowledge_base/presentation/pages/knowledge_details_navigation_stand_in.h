#pragma once

#include <qcoro/qcorotask.h>

#include <QPointF>

#include <optional>

class KnowledgeEditorCubit;
class QWidget;

// Stand-in: the page details (menu on wide windows, sheet on compact ones) are built elsewhere.
// Completes when the details have closed; until they exist it opens nothing.
inline QCoro::Task<> openKnowledgeDetails(QWidget *, KnowledgeEditorCubit &, std::optional<QPointF>) {
    co_return;
}
