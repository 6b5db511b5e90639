#pragma once

// What the compact page shows: the one-day list, or the time view its display mode picks.
enum class ViewMode { list, timeline };
