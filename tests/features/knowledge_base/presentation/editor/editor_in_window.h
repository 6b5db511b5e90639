#pragma once

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

// The block editor opened on `blocks` inside an active window of its own, so that its menus have
// an overlay to open on. The scope owns the view.
inline KnowledgeBlockEditorView *openEditorInWindow(UiScope &scope, ManualClock &clock, BlockList blocks,
                                                    int width) {
    scope.resize(width, 700);
    auto *view = new KnowledgeBlockEditorView(clock);
    scope.setContent(view);
    scope.show();
    scope.activateWindow();
    if (!QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs))
        ADD_FAILURE() << "the editor's window never became active";
    view->open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
    QCoreApplication::processEvents();
    return view;
}
