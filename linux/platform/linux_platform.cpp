#include "platform/linux_platform.h"

LinuxPlatform::LinuxPlatform() = default;
