#pragma once

// The compact page's display modes besides the list.
enum class TimelineDisplayMode { timeline, days, calendar };
