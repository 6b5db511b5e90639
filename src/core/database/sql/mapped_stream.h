#pragma once

#include "core/async/stream.h"
#include "core/error/failure.h"

#include <functional>
#include <type_traits>

// A stream whose values are `transform` of the source's values, computed on the listener's
// thread. A transform that answers a failure delivers it as an error; later values still come.
template <typename Source, typename Transform>
auto mapStream(Stream<Source> source, Transform transform) {
    using Mapped = typename std::invoke_result_t<Transform, const Source &>::value_type;
    return Stream<Mapped>([source = std::move(source), transform = std::move(transform)](
                              QObject *context, typename Stream<Mapped>::ValueHandler onValue,
                              typename Stream<Mapped>::ErrorHandler onError) {
        return source.listen(
            context,
            [transform, onValue, onError](const Source &value) {
                auto mapped = transform(value);
                if (mapped) {
                    if (onValue) onValue(*mapped);
                } else if (onError) {
                    onError(mapped.error());
                }
            },
            onError);
    });
}
