#pragma once

#include "core/api/data_transformer.h"

#include <QByteArray>

#include <string_view>

// Reads and writes the sync wire's JSON as the JSON library does, value for value and byte for
// byte, but copies long strings (a page's content, pictures included) in runs instead of byte by
// byte, and never copies a value it has read: a new device's first sync is tens of megabytes of
// such text. Any thread.
class WireJsonCodec {
public:
    // Strings at least this long (their bytes between the quotes) are read in runs.
    static constexpr size_t kLongString = 1024;

    // The value, or a discarded one when `text` is not one JSON value.
    static WireJson decode(std::string_view text);
    // The same text as `json.dump()`; throws where it throws (text that is not UTF-8).
    static QByteArray encode(const WireJson &json);
};
