#pragma once

#include "core/error/failure.h"

#include <qcoro/qcorotask.h>

// The input of use cases that take none.
struct NoParams {
    bool operator==(const NoParams &) const = default;
};

// What an asynchronous operation that can fail hands back.
template <typename T>
using ResultTask = QCoro::Task<Result<T>>;
