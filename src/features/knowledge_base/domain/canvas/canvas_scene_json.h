#pragma once

#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/document/json_fields.h"

// The scene object of the page content: "zoom", "offset", "nodes", "edges".
void appendCanvasSceneJson(std::string &out, const CanvasScene &scene);
// Null after `fields` failed.
ScenePtr readCanvasScene(const Json &object, JsonFields &fields);
