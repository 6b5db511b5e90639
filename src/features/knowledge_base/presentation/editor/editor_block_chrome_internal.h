#pragma once

// What the block chrome's two files share.
#include "shared/utils/app_icon.h"

namespace editor_block_chrome_internal {

inline constexpr AppIcon kDragIcon = AppIcon::round(0xE945);

} // namespace editor_block_chrome_internal
