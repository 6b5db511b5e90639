#pragma once

#include "features/knowledge_base/domain/document/editor_document.h"

// Switching a page between its block list and its canvas. Both are pure; each returns the same
// document when it is already in the target mode.
DocumentPtr enterCanvas(const DocumentPtr &document);
DocumentPtr exitCanvas(const DocumentPtr &document);
