/*
 * Works out whether someone is signed in, asking up to three questions in turn: authenticated,
 * guest, then profile. Each answer decides whether the next step runs, and the result lands in
 * m_state before authStateChanged tells listeners to read it.
 */
#include "features/settings/presentation/utils/auth_state_mixin.h"

#include "core/api/auth_service.h"

#include <QPointer>

namespace {

// A profile name of 5 or null gives none, just as a missing key does, since only a JSON string is
// converted.
std::optional<QString> profileText(const AccountAnswer &profile, const char *key) {
    if (!profile.body.is_object()) return std::nullopt;
    const auto found = profile.body.find(key);
    if (found == profile.body.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

AuthStateMixin::AuthStateMixin(AuthService &auth, QObject *parent) : QObject(parent), m_auth(auth) {}

QCoro::Task<> AuthStateMixin::loadAuthState() {
    QPointer self(this);
    auto authenticatedTask = m_auth.isAuthenticated();
    const auto authenticated = co_await std::move(authenticatedTask);
    // The owner may be destroyed during any wait, so self is tested after each one before a member
    // is touched.
    if (!self) co_return;
    auto guestTask = m_auth.isGuestMode();
    const auto guest = co_await std::move(guestTask);
    if (!self) co_return;
    // A question that got no answer counts as no, so a failed check shows the account as signed
    // out.
    const bool signedIn = authenticated.value_or(false);
    const bool isGuest = guest.value_or(false);
    if (!signedIn || isGuest) {
        m_state.signedIn = signedIn;
        m_state.guest = isGuest;
        emit authStateChanged();
        co_return;
    }
    auto profileTask = m_auth.getProfile();
    const auto profile = co_await std::move(profileTask);
    if (!self) co_return;
    m_state.signedIn = true;
    m_state.guest = false;
    m_state.userName = profile ? profileText(*profile, "name") : std::nullopt;
    m_state.userEmail = profile ? profileText(*profile, "email") : std::nullopt;
    emit authStateChanged();
}
