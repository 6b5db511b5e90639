#pragma once

#include "core/lan_sync/lan_crypto.h"
#include "core/lan_sync/tcp_message.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

enum class LanRole { initiator, responder };

// This device as the handshake presents it.
struct LanIdentity {
    X25519KeyPair staticKey;
    QString deviceId;
    QString deviceName;
};

namespace LanProtocol {
// Every handshake message carries it; a peer without exactly this version is refused.
inline constexpr int kVersion = 2;
inline constexpr qsizetype kMaxDeviceIdLength = 128;
inline constexpr qsizetype kMaxDeviceNameLength = 64;
// The sealed notice that the sender does not pair with the receiver: a refused code or an
// unpairing. Read even on a session the receiver does not trust.
inline constexpr char kUnpairType[] = "unpair";
// The "t" of the sealed message that only shows the link is alive; a peer that does not know it
// ignores it, as it does every unknown "t".
inline constexpr char kKeepAliveType[] = "keep_alive";
} // namespace LanProtocol

// What both sides feed into the key schedule, ordered by role, not by own and peer.
struct LanTranscript {
    QByteArray initiatorStatic;
    QByteArray initiatorEphemeral;
    QByteArray responderStatic;
    QByteArray responderEphemeral;
    QString initiatorDeviceId;
    QString initiatorDeviceName;
    QString responderDeviceId;
    QString responderDeviceName;

    QByteArray bytes() const;
};

// The keys of one connection: the session key, one key per direction and the code.
struct LanSessionKeys {
    QByteArray sessionKey;
    QByteArray initiatorToResponder;
    QByteArray responderToInitiator;
    QString sas;
};

// The handshake and sealed frames of one connection. The wire (initiator first):
//   hs1 {v, s, c = commitment to e, device_id, device_name}
//   hs2 {v, s, e, device_id, device_name}
//   hs3 {v, e} and hs_confirm {v, n, ct, m}
//   hs_confirm {v, n, ct, m}
// The initiator reveals its ephemeral key only after the responder fixed its own, so neither
// side can pick its key to steer the code. Holds no socket: it answers what to send.
class LanSession {
public:
    struct Step {
        std::vector<TcpMessage> send;
        // Set when the connection must be dropped; the text says why.
        std::optional<QString> rejection;
        // True for the frame that made the session established.
        bool established = false;
        // Set when the keys must be derived before the handshake can go on: derive them (off the
        // UI thread) and hand the result to derived().
        std::optional<std::function<std::optional<LanSessionKeys>()>> derivation;
    };

    // Everything one "enc" frame needs sealed or opened away from the session: copies only.
    struct SealJob {
        QByteArray key;
        std::uint64_t counter = 0;
    };
    struct OpenJob {
        QByteArray key;
        std::uint64_t minimumCounter = 0;
    };

    LanSession(QString connectionId, LanRole role, LanIdentity own, X25519KeyPair ephemeral);

    // The initiator's opening "hs1".
    TcpMessage hello() const;
    // Handles one handshake frame, deriving keys in place. Frames that do not fit the current
    // step are ignored.
    Step handle(const TcpMessage &frame);
    // As handle(), but leaves a key derivation to the caller; until derived() no frame is taken.
    Step receive(const TcpMessage &frame);
    Step derived(std::optional<LanSessionKeys> keys);

    // The payload of an "enc" frame, only on an established session.
    std::optional<nlohmann::ordered_json> seal(const QString &plaintext);
    // None for anything that does not open, and for a counter that does not rise (a replay).
    std::optional<QString> open(const nlohmann::ordered_json &payload);

    // The two halves of seal() and open() for work done elsewhere. Each sealJob() takes the next
    // counter; sealed() takes that counter's encoded "enc" frame and answers the frames now due,
    // in counter order, so frames sealed at once still leave in the order their counters say (a
    // failed seal is given as none and skipped).
    std::optional<SealJob> sealJob();
    std::vector<QByteArray> sealed(std::uint64_t counter, std::optional<QByteArray> frame);
    std::optional<OpenJob> openJob() const;
    // False when the counter no longer rises, e.g. another frame was opened meanwhile.
    bool opened(std::uint64_t counter);
    // A direction whose last counter (2^64 - 1) was used carries nothing more: the connection
    // must be made again, with new keys.
    bool isSpent() const { return m_sendSpent || m_receiveSpent; }

    const QString &connectionId() const { return m_connectionId; }
    bool isInitiator() const { return m_role == LanRole::initiator; }
    const std::optional<QString> &deviceId() const { return m_deviceId; }
    // Capped to the protocol's length before it is kept.
    const std::optional<QString> &deviceName() const { return m_deviceName; }
    const std::optional<QByteArray> &peerStaticPublicKey() const { return m_peerStatic; }
    std::optional<QString> sas() const;
    bool isKeyed() const { return m_keys.has_value(); }
    bool isEstablished() const { return m_state == State::established; }
    bool isTrusted() const { return m_trusted; }
    void setTrusted(bool trusted) { m_trusted = trusted; }

    static std::optional<LanSessionKeys> deriveKeys(LanRole role, const X25519KeyPair &ownStatic,
                                                    const X25519KeyPair &ownEphemeral,
                                                    const LanTranscript &transcript);
    static QByteArray commitment(QByteArrayView ephemeralPublicKey);
    // Sealed with the counter as nonce and the frame type as associated data.
    static std::optional<nlohmann::ordered_json> sealPayload(QByteArrayView key, std::uint64_t counter,
                                                             QByteArrayView frameType,
                                                             const QString &plaintext);
    struct Opened {
        QString plaintext;
        std::uint64_t counter = 0;
    };
    static std::optional<Opened> openPayload(QByteArrayView key, std::uint64_t minimumCounter,
                                             QByteArrayView frameType, const nlohmann::ordered_json &payload);
    // An "enc" frame's payload for a job; pure, so safe on any thread.
    static std::optional<nlohmann::ordered_json> sealData(const SealJob &job, const QString &plaintext);
    static std::optional<Opened> openData(const OpenJob &job, const nlohmann::ordered_json &payload);
    // As openData(), the plaintext kept as its (valid) UTF-8 bytes.
    struct OpenedUtf8 {
        QByteArray plaintext;
        std::uint64_t counter = 0;
    };
    static std::optional<OpenedUtf8> openDataUtf8(const OpenJob &job, const nlohmann::ordered_json &payload);
    // The whole "enc" frame of UTF-8 plaintext, written as TcpMessage::encode() writes it, without
    // building its JSON: a snapshot's text is copied as few times as the sealing needs.
    static std::optional<QByteArray> sealFrame(const SealJob &job, QByteArrayView plaintextUtf8);

private:
    static std::optional<OpenedUtf8> openUtf8(QByteArrayView key, std::uint64_t minimumCounter,
                                              QByteArrayView frameType,
                                              const nlohmann::ordered_json &payload);
    enum class State { fresh, awaitingHs2, awaitingHs3, awaitingConfirm, established, failed, deriving };

    Step onHs1(const nlohmann::ordered_json &payload);
    Step onHs2(const nlohmann::ordered_json &payload);
    Step onHs3(const nlohmann::ordered_json &payload);
    Step onConfirm(const nlohmann::ordered_json &payload);
    Step reject(QString reason);
    // Reads the peer's static key, device id and name; none when anything is missing or wrong.
    bool readPeer(const nlohmann::ordered_json &payload);
    std::function<std::optional<LanSessionKeys>()> derivation() const;
    void forgetEphemeral();
    TcpMessage confirmFrame();
    std::optional<std::uint64_t> takeSendCounter();
    void accept(std::uint64_t counter);
    const QByteArray &sendKey() const;
    const QByteArray &receiveKey() const;

    QString m_connectionId;
    LanRole m_role;
    LanIdentity m_own;
    X25519KeyPair m_ephemeral;
    State m_state;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_deviceName;
    QString m_rawDeviceName;
    std::optional<QByteArray> m_peerStatic;
    QByteArray m_peerEphemeral;
    QByteArray m_peerCommitment;
    std::optional<LanSessionKeys> m_keys;
    std::uint64_t m_sendCounter = 0;
    std::uint64_t m_receiveMinimum = 0;
    bool m_sendSpent = false;
    bool m_receiveSpent = false;
    // Sealed payloads by counter, waiting for every lower counter to be sealed; none for a failure.
    std::map<std::uint64_t, std::optional<std::optional<QByteArray>>> m_outbox;
    // What derived() goes on with: hs2 answers with hs3 and the confirmation, hs3 with nothing.
    bool m_derivingForHs2 = false;
    bool m_trusted = false;
};
