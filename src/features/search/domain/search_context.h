#pragma once

// Where a search looks: one kind of record only.
enum class SearchContext { activities, knowledge, tags };
