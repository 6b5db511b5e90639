#pragma once

#include "core/utils/enum_names.h"

// Which synchronisation runs: with the server, with paired devices on the local network, or both.
enum class SyncMode { cloud, lan, hybrid };

template <>
struct EnumNames<SyncMode> {
    static constexpr std::string_view typeName = "SyncMode";
    static constexpr std::array<std::string_view, 3> names{"cloud", "lan", "hybrid"};
};
