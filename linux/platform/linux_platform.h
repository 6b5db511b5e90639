#pragma once

#include "core/platform/platform_services.h"

// Owns the Linux implementations of the platform interfaces for the life of the program.
class LinuxPlatform {
public:
    LinuxPlatform();
    LinuxPlatform(const LinuxPlatform &) = delete;
    LinuxPlatform &operator=(const LinuxPlatform &) = delete;

    const PlatformServices &services() const { return m_services; }

private:
    PlatformServices m_services;
};
