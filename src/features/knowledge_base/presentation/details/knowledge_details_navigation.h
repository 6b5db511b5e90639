#pragma once

#include "features/knowledge_base/presentation/details/knowledge_details_menu.h"

#include <qcoro/qcorotask.h>

#include <QPointF>

#include <optional>

class KnowledgeEditorCubit;
class QWidget;

// The page details from the editor's details button: the menu on wider windows (at `anchor`, or
// the window's top right corner), the sheet on compact ones. Completes when the menu's work is
// done or the sheet has closed.
QCoro::Task<> openKnowledgeDetails(QWidget *context, KnowledgeEditorCubit &cubit,
                                   std::optional<QPointF> anchor, KnowledgeDetailsPickers pickers = {});
