#pragma once

#include "shared/widgets/overlays/drag_feedback_overlay.h"
#include "shared/widgets/overlays/overlay_host.h"

// The drag feedback showing on the overlay layer above `context`, if any.
inline DragFeedbackOverlay *shownDragFeedback(QWidget *context) {
    for (auto *feedback :
         OverlayHost::of(context)->findChildren<DragFeedbackOverlay *>(Qt::FindDirectChildrenOnly))
        if (feedback->isVisible()) return feedback;
    return nullptr;
}
