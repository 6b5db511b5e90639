/*
 * Plain value types, one per request, joined in a variant that AuthBloc answers with one handler
 * overload each; GuestModeRequested is empty because guest entry needs no input.
 */
#pragma once

#include <QString>

#include <variant>

// The e-mail and name arrive trimmed; passwords exactly as typed.
struct LoginRequested {
    QString email;
    QString password;
    bool operator==(const LoginRequested &) const = default;
};

struct RegisterRequested {
    QString email;
    QString password;
    QString name;
    bool operator==(const RegisterRequested &) const = default;
};

struct GuestModeRequested {
    bool operator==(const GuestModeRequested &) const = default;
};

using AuthEvent = std::variant<LoginRequested, RegisterRequested, GuestModeRequested>;
