/*
 * Builds the next tag state by copying the current one and overwriting the parts given.
 */
#include "core/tags/bloc/tags_state.h"

TagsState TagsState::copyWith(const Changes &c) const {
    TagsState next = *this;
    if (c.status) next.m_status = *c.status;
    if (c.tags) next.m_tags = *c.tags;
    if (c.errorMessage) next.m_errorMessage = c.errorMessage;
    return next;
}
