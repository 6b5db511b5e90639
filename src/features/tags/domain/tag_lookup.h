#pragma once

#include "core/tags/bloc/tags_state.h"

// The tag as the state holds it now, so a rename or a reorder shows at once and an edit never
// writes old values back; the given value when the tag is gone from the state.
inline Tag currentTag(const TagsState &state, const Tag &opened) {
    for (const Tag &tag : state.tags())
        if (tag.id() == opened.id()) return tag;
    return opened;
}
