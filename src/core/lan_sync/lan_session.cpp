/*
 * Runs the handshake between two devices, then seals and opens the text they exchange, as a state
 * machine that does no I/O: frames go in, and a Step comes back saying what to send, derive or
 * reject. The initiator's hs1 carries a hash of its ephemeral key, hs2 brings the responder's key,
 * hs3 reveals the initiator's, and hs_confirm in both directions proves that the derived keys
 * match. Each direction then has its own key and a rising counter, which serves as nonce and as
 * replay check. Long sealing and opening can run elsewhere through jobs that are reported back
 * here.
 */
#include "core/lan_sync/lan_session.h"

#include <QtEndian>

#include <limits>

#include <openssl/crypto.h>

namespace {

using Json = nlohmann::ordered_json;

// Fixed texts of the protocol; every device must use the same ones.
constexpr QByteArrayView kProtocolName("tarnel-lan");
constexpr QByteArrayView kSessionLabel("tarnel lan session v2");
// The code and the two direction keys all come from the same session key; a separate label for
// each keeps them independent of one another.
constexpr QByteArrayView kCodeLabel("tarnel lan sas v2");
constexpr QByteArrayView kInitiatorKeyLabel("tarnel lan i2r v2");
constexpr QByteArrayView kResponderKeyLabel("tarnel lan r2i v2");
constexpr QByteArrayView kCommitLabel("tarnel lan commit v2");
const QString kInitiatorConfirm = QStringLiteral("initiator confirm");
const QString kResponderConfirm = QStringLiteral("responder confirm");
// The frame type is sealed in as associated data, so a sealed hs_confirm does not open as an enc
// frame, nor the other way round.
constexpr QByteArrayView kConfirmType("hs_confirm");
constexpr QByteArrayView kEncryptedType("enc");

// The four-byte length keeps neighbouring fields apart: "ab" then "c" and "a" then "bc" would both
// join to "abc" without it.
void appendField(QByteArray &out, QByteArrayView field) {
    char length[4];
    qToBigEndian(quint32(field.size()), length);
    out.append(length, 4);
    out.append(field);
}

std::string base64Std(QByteArrayView bytes) {
    return bytes.toByteArray().toBase64().toStdString();
}

// The type is tested before the read because get would throw on a member that is not a string.
std::optional<QString> textMember(const Json &payload, const char *name) {
    auto member = payload.find(name);
    if (member == payload.end() || !member->is_string()) return std::nullopt;
    return QString::fromStdString(member->get<std::string>());
}

// Only the text this protocol writes for the bytes: padded, with the unused low bits of the last
// character zero. Qt's decoder also takes a text without padding or with those bits set.
std::optional<QByteArray> canonicalBase64(const std::string &text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Read in place: a snapshot's ciphertext is megabytes.
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    // The last group of four characters spells the bytes that do not fill a group of three.
    const qsizetype tail = decoded.decoded.size() % 3;
    // Encodes the tail again and compares. "QQ==" and "QR==" both decode to the byte 0x41, but
    // that byte encodes to "QQ==", so "QR==" is refused. Full groups of three have no unused bits
    // and need no test.
    if (tail != 0 && decoded.decoded.last(tail).toBase64() != QByteArrayView(text).last(4))
        return std::nullopt;
    return std::move(decoded.decoded);
}

// A negative size accepts any length, as the ciphertext needs; otherwise the decoded length must
// match exactly.
std::optional<QByteArray> bytesMember(const Json &payload, const char *name, qsizetype size) {
    auto member = payload.find(name);
    if (member == payload.end() || !member->is_string()) return std::nullopt;
    auto decoded = canonicalBase64(member->get_ref<const std::string &>());
    if (!decoded || (size >= 0 && decoded->size() != size)) return std::nullopt;
    return decoded;
}

// A float or a string with the right value is refused too, without a throw.
bool hasCurrentVersion(const Json &payload) {
    auto version = payload.find("v");
    return version != payload.end() && version->is_number_integer() &&
           version->get<std::int64_t>() == LanProtocol::kVersion;
}

// The cut may fall inside a surrogate pair, and then the lone first half goes as well: "ab" plus
// an emoji of two units, capped at 3, gives "ab". The length must be at least 1, since back()
// needs a character.
QString capped(const QString &text, qsizetype length) {
    if (text.size() <= length) return text;
    QString out = text.left(length);
    if (out.back().isHighSurrogate()) out.chop(1);
    return out;
}

} // namespace

// Fields go by role, not by own and peer, so that both devices build the same bytes. deriveKeys
// hashes them into its salt, so a difference in any field, even a device name, gives other keys
// and the confirmation fails.
QByteArray LanTranscript::bytes() const {
    QByteArray out;
    appendField(out, kProtocolName);
    appendField(out, QByteArray::number(LanProtocol::kVersion));
    appendField(out, initiatorStatic);
    appendField(out, initiatorEphemeral);
    appendField(out, responderStatic);
    appendField(out, responderEphemeral);
    appendField(out, initiatorDeviceId.toUtf8());
    appendField(out, initiatorDeviceName.toUtf8());
    appendField(out, responderDeviceId.toUtf8());
    appendField(out, responderDeviceName.toUtf8());
    return out;
}

// The initiator starts out waiting for hs2, so its caller must send hello() itself; a responder
// waits for hs1.
LanSession::LanSession(QString connectionId, LanRole role, LanIdentity own, X25519KeyPair ephemeral)
    : m_connectionId(std::move(connectionId)), m_role(role), m_own(std::move(own)),
      m_ephemeral(std::move(ephemeral)),
      m_state(role == LanRole::initiator ? State::awaitingHs2 : State::fresh) {}

// Carries only a hash of the ephemeral key. The key itself follows in hs3, once the responder has
// sent its own, so neither side can pick a key after seeing the other's to steer the short code.
TcpMessage LanSession::hello() const {
    Json payload = Json::object();
    payload["v"] = LanProtocol::kVersion;
    payload["s"] = base64Std(m_own.staticKey.publicKey);
    payload["c"] = base64Std(commitment(m_ephemeral.publicKey));
    payload["device_id"] = m_own.deviceId.toStdString();
    payload["device_name"] = m_own.deviceName.toStdString();
    return TcpMessage{.type = QStringLiteral("hs1"), .payload = std::move(payload)};
}

// Does the derivation on the calling thread. To run it elsewhere, call receive, run the step's
// derivation and give the result to derived.
LanSession::Step LanSession::handle(const TcpMessage &frame) {
    Step step = receive(frame);
    if (!step.derivation) return step;
    auto keys = (*step.derivation)();
    return derived(std::move(keys));
}

// Each frame is taken only in the one state that waits for it; a repeated or early one is ignored
// and changes nothing. That includes an hs_confirm arriving while keys are being derived. The
// initiator sends it right behind hs3, so the caller must hold later frames back until derived has
// run.
LanSession::Step LanSession::receive(const TcpMessage &frame) {
    if (frame.type == u"hs1" && m_state == State::fresh) return onHs1(frame.payload);
    if (frame.type == u"hs2" && m_state == State::awaitingHs2) return onHs2(frame.payload);
    if (frame.type == u"hs3" && m_state == State::awaitingHs3) return onHs3(frame.payload);
    if (frame.type == u"hs_confirm" && m_state == State::awaitingConfirm) return onConfirm(frame.payload);
    return {};
}

// Failure is final: receive takes no frame in this state and derived ignores a late result.
// Without keys, sas() answers none too.
LanSession::Step LanSession::reject(QString reason) {
    m_state = State::failed;
    m_keys.reset();
    return Step{.rejection = std::move(reason)};
}

// Sets the peer's members only once the key and id have passed. A missing device name is no error
// and counts as empty.
bool LanSession::readPeer(const Json &payload) {
    auto peerStatic = bytesMember(payload, "s", LanCrypto::kKeySize);
    auto deviceId = textMember(payload, "device_id");
    if (!peerStatic || !deviceId || deviceId->isEmpty() || deviceId->size() > LanProtocol::kMaxDeviceIdLength)
        return false;
    m_peerStatic = *peerStatic;
    m_deviceId = *deviceId;
    // The uncapped name is kept for the transcript, which must hold what the peer put into its
    // own; a cut name would give the two sides different keys.
    m_rawDeviceName = textMember(payload, "device_name").value_or(QString());
    m_deviceName = capped(m_rawDeviceName, LanProtocol::kMaxDeviceNameLength);
    return true;
}

LanSession::Step LanSession::onHs1(const Json &payload) {
    if (!hasCurrentVersion(payload)) return reject(QStringLiteral("unsupported protocol version"));
    // Nothing is derived from hs1; what fails here is its form.
    auto commitmentBytes = bytesMember(payload, "c", 32);
    if (!commitmentBytes) return reject(QStringLiteral("hs1 commitment malformed"));
    if (!readPeer(payload)) return reject(QStringLiteral("hs1 static key or device id malformed"));
    // One match is enough: a peer with another key but this device's id is refused as well.
    if (*m_peerStatic == m_own.staticKey.publicKey || *m_deviceId == m_own.deviceId)
        return reject(QStringLiteral("peer presents this device's identity"));
    m_peerCommitment = *commitmentBytes;
    m_state = State::awaitingHs3;
    Json reply = Json::object();
    reply["v"] = LanProtocol::kVersion;
    reply["s"] = base64Std(m_own.staticKey.publicKey);
    reply["e"] = base64Std(m_ephemeral.publicKey);
    reply["device_id"] = m_own.deviceId.toStdString();
    reply["device_name"] = m_own.deviceName.toStdString();
    return Step{.send = {TcpMessage{.type = QStringLiteral("hs2"), .payload = std::move(reply)}}};
}

LanSession::Step LanSession::onHs2(const Json &payload) {
    if (!hasCurrentVersion(payload)) return reject(QStringLiteral("unsupported protocol version"));
    auto peerEphemeral = bytesMember(payload, "e", LanCrypto::kKeySize);
    if (!peerEphemeral) return reject(QStringLiteral("hs2 ephemeral key malformed"));
    if (!readPeer(payload)) return reject(QStringLiteral("hs2 static key or device id malformed"));
    if (*m_peerStatic == m_own.staticKey.publicKey || *m_deviceId == m_own.deviceId)
        return reject(QStringLiteral("peer presents this device's identity"));
    m_peerEphemeral = *peerEphemeral;
    m_state = State::deriving;
    // derived runs later and needs to know which frame it completes: after hs2 the reveal is due,
    // after hs3 nothing is.
    m_derivingForHs2 = true;
    return Step{.derivation = derivation()};
}

LanSession::Step LanSession::onHs3(const Json &payload) {
    if (!hasCurrentVersion(payload)) return reject(QStringLiteral("unsupported protocol version"));
    auto peerEphemeral = bytesMember(payload, "e", LanCrypto::kKeySize);
    if (!peerEphemeral) return reject(QStringLiteral("hs3 ephemeral key malformed"));
    // Both sides are 32 bytes, as hs1 was accepted only with a commitment of that size. The match
    // shows that this key was fixed before the initiator saw the responder's.
    if (CRYPTO_memcmp(commitment(*peerEphemeral).constData(), m_peerCommitment.constData(), 32) != 0)
        return reject(QStringLiteral("commitment mismatch"));
    m_peerEphemeral = *peerEphemeral;
    m_state = State::deriving;
    m_derivingForHs2 = false;
    return Step{.derivation = derivation()};
}

LanSession::Step LanSession::derived(std::optional<LanSessionKeys> keys) {
    // A result that is not awaited, such as a second one for the same derivation, changes nothing.
    if (m_state != State::deriving) return {};
    // Done on failure as well. Only the private half is wiped; the public half still goes into the
    // hs3 below.
    forgetEphemeral();
    if (!keys)
        return reject(m_derivingForHs2 ? QStringLiteral("hs2 derivation failed")
                                       : QStringLiteral("hs3 derivation failed"));
    m_keys = std::move(keys);
    m_state = State::awaitingConfirm;
    // The responder sends nothing yet: its own confirmation waits until the initiator's has
    // opened.
    if (!m_derivingForHs2) return {};
    Json reveal = Json::object();
    reveal["v"] = LanProtocol::kVersion;
    reveal["e"] = base64Std(m_ephemeral.publicKey);
    // hs3 must go first, because the responder cannot derive the key that opens the confirmation
    // without it.
    return Step{
        .send = {TcpMessage{.type = QStringLiteral("hs3"), .payload = std::move(reveal)}, confirmFrame()}};
}

LanSession::Step LanSession::onConfirm(const Json &payload) {
    if (!hasCurrentVersion(payload)) return reject(QStringLiteral("unsupported protocol version"));
    // The frame opens only if the peer derived the same keys, and so saw the same transcript.
    auto opened = openPayload(receiveKey(), m_receiveMinimum, kConfirmType, payload);
    const QString &expected = m_role == LanRole::initiator ? kResponderConfirm : kInitiatorConfirm;
    if (!opened || opened->plaintext != expected) return reject(QStringLiteral("key confirmation failed"));
    // Confirmation and data share one counter sequence, so the first data frame must carry a
    // higher counter than this one.
    accept(opened->counter);
    m_state = State::established;
    Step step{.established = true};
    // The responder answers only now, so the initiator is the last to become established.
    if (m_role == LanRole::responder) step.send.push_back(confirmFrame());
    return step;
}

namespace {
// A copy that shares no buffer with the original, for handing to another thread.
QByteArray detached(const QByteArray &bytes) {
    return QByteArray(bytes.constData(), bytes.size());
}
} // namespace

// The function holds copies and no pointer to the session, so it can run on another thread while
// the session changes or goes away.
std::function<std::optional<LanSessionKeys>()> LanSession::derivation() const {
    bool initiator = m_role == LanRole::initiator;
    LanTranscript transcript{
        .initiatorStatic = detached(initiator ? m_own.staticKey.publicKey : *m_peerStatic),
        .initiatorEphemeral = detached(initiator ? m_ephemeral.publicKey : m_peerEphemeral),
        .responderStatic = detached(initiator ? *m_peerStatic : m_own.staticKey.publicKey),
        .responderEphemeral = detached(initiator ? m_peerEphemeral : m_ephemeral.publicKey),
        .initiatorDeviceId = initiator ? m_own.deviceId : *m_deviceId,
        .initiatorDeviceName = initiator ? m_own.deviceName : m_rawDeviceName,
        .responderDeviceId = initiator ? *m_deviceId : m_own.deviceId,
        .responderDeviceName = initiator ? m_rawDeviceName : m_own.deviceName,
    };
    X25519KeyPair ownStatic{detached(m_own.staticKey.privateKey), detached(m_own.staticKey.publicKey)};
    // Were the buffer shared, data() in forgetEphemeral would detach and wipe a fresh copy,
    // leaving the original bytes in memory.
    X25519KeyPair ownEphemeral{detached(m_ephemeral.privateKey), detached(m_ephemeral.publicKey)};
    return [role = m_role, ownStatic, ownEphemeral, transcript] {
        return deriveKeys(role, ownStatic, ownEphemeral, transcript);
    };
}

void LanSession::forgetEphemeral() {
    // The ephemeral secret has done its work; nothing later needs it.
    OPENSSL_cleanse(m_ephemeral.privateKey.data(), size_t(m_ephemeral.privateKey.size()));
}

// Needs m_keys, so derived and onConfirm call it only once they are set. If sealing fails the
// payload holds just the version, and the peer refuses it.
TcpMessage LanSession::confirmFrame() {
    const QString &text = m_role == LanRole::initiator ? kInitiatorConfirm : kResponderConfirm;
    Json payload = Json::object();
    payload["v"] = LanProtocol::kVersion;
    if (auto sealed = sealPayload(sendKey(), *takeSendCounter(), kConfirmType, text))
        for (auto &[name, value] : sealed->items())
            payload[name] = value;
    return TcpMessage{.type = QStringLiteral("hs_confirm"), .payload = std::move(payload)};
}

// One side's send key is the other's receive key. With a key for each direction, both may use the
// same counters without repeating a nonce under one key.
const QByteArray &LanSession::sendKey() const {
    return m_role == LanRole::initiator ? m_keys->initiatorToResponder : m_keys->responderToInitiator;
}
const QByteArray &LanSession::receiveKey() const {
    return m_role == LanRole::initiator ? m_keys->responderToInitiator : m_keys->initiatorToResponder;
}

std::optional<QString> LanSession::sas() const {
    if (!m_keys) return std::nullopt;
    return m_keys->sas;
}

// The highest counter is still handed out once; the call after it answers none.
std::optional<std::uint64_t> LanSession::takeSendCounter() {
    if (m_sendSpent) return std::nullopt;
    const std::uint64_t counter = m_sendCounter;
    // A nonce is never used twice: after the last counter this direction seals nothing more.
    if (counter == std::numeric_limits<std::uint64_t>::max())
        m_sendSpent = true;
    else
        ++m_sendCounter;
    return counter;
}

// Gaps are allowed, going back is not: after 9 is accepted the minimum is 10, and a late 8 is
// refused.
void LanSession::accept(std::uint64_t counter) {
    // Nothing rises above the last counter, and the minimum must not wrap round to take replays.
    if (counter == std::numeric_limits<std::uint64_t>::max())
        m_receiveSpent = true;
    else
        m_receiveMinimum = counter + 1;
}

// Bypasses the outbox: a frame from here that is sent ahead of pending jobs with lower counters
// raises the peer's minimum above them, and they are then refused. A counter stays spent even if
// sealing fails, which leaves a harmless gap.
std::optional<Json> LanSession::seal(const QString &plaintext) {
    if (m_state != State::established) return std::nullopt;
    const auto counter = takeSendCounter();
    if (!counter) return std::nullopt;
    return sealPayload(sendKey(), *counter, kEncryptedType, plaintext);
}

std::optional<QString> LanSession::open(const Json &payload) {
    if (m_state != State::established || m_receiveSpent) return std::nullopt;
    auto opened = openPayload(receiveKey(), m_receiveMinimum, kEncryptedType, payload);
    if (!opened) return std::nullopt;
    // Raised only after the tag has been checked, so a made-up counter cannot push the minimum up.
    accept(opened->counter);
    return std::move(opened->plaintext);
}

// Takes the counter and a place in the outbox at once, so the order of these calls is the order of
// sending, whichever job finishes first. Each job must come back through sealed, with none if it
// failed, or its open slot holds back all later frames.
std::optional<LanSession::SealJob> LanSession::sealJob() {
    if (m_state != State::established) return std::nullopt;
    const auto counter = takeSendCounter();
    if (!counter) return std::nullopt;
    SealJob job{.key = detached(sendKey()), .counter = *counter};
    m_outbox.emplace(job.counter, std::nullopt);
    return job;
}

// Returns the frames now due, lowest counter first. With 4, 5 and 6 pending, finishing 5 returns
// nothing; finishing 4 then returns 4 and 5, while 6 stays.
std::vector<QByteArray> LanSession::sealed(std::uint64_t counter, std::optional<QByteArray> frame) {
    auto slot = m_outbox.find(counter);
    // The outer optional is empty while the job runs; the inner one is empty when it failed. An
    // unknown counter or a second result is ignored.
    if (slot == m_outbox.end() || slot->second) return {};
    slot->second = std::move(frame);
    std::vector<QByteArray> due;
    while (!m_outbox.empty() && m_outbox.begin()->second) {
        // A failed job gives no frame, but its slot is removed so that the ones behind it can go.
        if (auto &ready = *m_outbox.begin()->second) due.push_back(std::move(*ready));
        m_outbox.erase(m_outbox.begin());
    }
    return due;
}

// The minimum is the one of this moment and may be out of date when the job ends, which is why
// opened checks again.
std::optional<LanSession::OpenJob> LanSession::openJob() const {
    if (m_state != State::established || m_receiveSpent) return std::nullopt;
    return OpenJob{.key = detached(receiveKey()), .minimumCounter = m_receiveMinimum};
}

// Use a job's plaintext only if this answers true. Two jobs made at minimum 5 can both open the
// same frame 5; the first report raises the minimum to 6 and the second is refused. Reports must
// come in counter order, since 7 before 6 loses 6.
bool LanSession::opened(std::uint64_t counter) {
    if (m_state != State::established || m_receiveSpent || counter < m_receiveMinimum) return false;
    accept(counter);
    return true;
}

std::optional<Json> LanSession::sealData(const SealJob &job, const QString &plaintext) {
    return sealPayload(job.key, job.counter, kEncryptedType, plaintext);
}

// Seals as sealPayload does but writes the frame text directly, so a large ciphertext need not
// pass through a JSON tree. The member names must stay those that openUtf8 reads.
std::optional<QByteArray> LanSession::sealFrame(const SealJob &job, QByteArrayView plaintextUtf8) {
    QByteArray nonce(LanCrypto::kNonceSize, '\0');
    qToBigEndian(quint64(job.counter), nonce.data() + 4);
    auto sealed = LanCrypto::seal(job.key, nonce, kEncryptedType, plaintextUtf8);
    if (!sealed) return std::nullopt;
    // Base64 needs no escaping in JSON, so the members go in as they are.
    const QByteArray text = std::exchange(sealed->ciphertext, QByteArray()).toBase64();
    QByteArray frame;
    // Beside the ciphertext come 16 characters of nonce, 24 of tag and 48 of fixed text, 88 in
    // all, so the appends fit without growing the buffer.
    frame.reserve(text.size() + 96);
    frame += R"({"type":"enc","payload":{"n":")";
    frame += nonce.toBase64();
    frame += R"(","ct":")";
    frame += text;
    frame += R"(","m":")";
    frame += sealed->tag.toBase64();
    frame += R"("}})";
    return frame;
}

std::optional<LanSession::Opened> LanSession::openData(const OpenJob &job, const Json &payload) {
    return openPayload(job.key, job.minimumCounter, kEncryptedType, payload);
}

// Both devices reach the same three secrets, each from its own private halves and the peer's
// public ones. dh1 joins the two ephemeral keys; dh2 and dh3 bring in the static keys, so a device
// without the private half of the static key it showed gets other keys.
std::optional<LanSessionKeys> LanSession::deriveKeys(LanRole role, const X25519KeyPair &ownStatic,
                                                     const X25519KeyPair &ownEphemeral,
                                                     const LanTranscript &transcript) {
    bool initiator = role == LanRole::initiator;
    const QByteArray &peerStatic = initiator ? transcript.responderStatic : transcript.initiatorStatic;
    const QByteArray &peerEphemeral =
        initiator ? transcript.responderEphemeral : transcript.initiatorEphemeral;
    // dh2 always pairs the initiator's ephemeral key with the responder's static key, dh3 the
    // initiator's static key with the responder's ephemeral key.
    auto dh1 = LanCrypto::dh(ownEphemeral.privateKey, peerEphemeral);
    auto dh2 = initiator ? LanCrypto::dh(ownEphemeral.privateKey, peerStatic)
                         : LanCrypto::dh(ownStatic.privateKey, peerEphemeral);
    auto dh3 = initiator ? LanCrypto::dh(ownStatic.privateKey, peerEphemeral)
                         : LanCrypto::dh(ownEphemeral.privateKey, peerStatic);
    if (!dh1 || !dh2 || !dh3) return std::nullopt;
    // The order of the three parts must be the same on both devices.
    QByteArray material = *dh1 + *dh2 + *dh3;
    auto sessionKey = LanCrypto::hkdf(material, LanCrypto::sha256(transcript.bytes()), kSessionLabel, 32);
    OPENSSL_cleanse(material.data(), size_t(material.size()));
    if (!sessionKey) return std::nullopt;
    auto code = LanCrypto::hkdf(*sessionKey, {}, kCodeLabel, 4);
    auto toResponder = LanCrypto::hkdf(*sessionKey, {}, kInitiatorKeyLabel, 32);
    auto toInitiator = LanCrypto::hkdf(*sessionKey, {}, kResponderKeyLabel, 32);
    if (!code || !toResponder || !toInitiator) return std::nullopt;
    // Takes the number modulo a million and pads it to six digits: the bytes 00 0F 42 47 are
    // 1000007, which gives "000007".
    quint32 number = qFromBigEndian<quint32>(code->constData());
    return LanSessionKeys{
        .sessionKey = *sessionKey,
        .initiatorToResponder = *toResponder,
        .responderToInitiator = *toInitiator,
        .sas = QStringLiteral("%1").arg(number % 1000000u, 6, 10, QLatin1Char('0')),
    };
}

QByteArray LanSession::commitment(QByteArrayView ephemeralPublicKey) {
    QByteArray input = kCommitLabel.toByteArray();
    input.append(ephemeralPublicKey);
    return LanCrypto::sha256(input);
}

std::optional<Json> LanSession::sealPayload(QByteArrayView key, std::uint64_t counter,
                                            QByteArrayView frameType, const QString &plaintext) {
    QByteArray nonce(LanCrypto::kNonceSize, '\0');
    // Four zero bytes, then the counter as eight big-endian bytes: 258 ends in 01 02 with ten
    // zeros before it.
    qToBigEndian(quint64(counter), nonce.data() + 4);
    auto sealed = LanCrypto::seal(key, nonce, frameType, plaintext.toUtf8());
    if (!sealed) return std::nullopt;
    Json payload = Json::object();
    payload["n"] = base64Std(nonce);
    payload["ct"] = base64Std(sealed->ciphertext);
    payload["m"] = base64Std(sealed->tag);
    return payload;
}

std::optional<LanSession::Opened> LanSession::openPayload(QByteArrayView key, std::uint64_t minimumCounter,
                                                          QByteArrayView frameType, const Json &payload) {
    auto opened = openUtf8(key, minimumCounter, frameType, payload);
    if (!opened) return std::nullopt;
    // openUtf8 has already refused invalid UTF-8, so the conversion replaces no characters.
    return Opened{.plaintext = QString::fromUtf8(opened->plaintext), .counter = opened->counter};
}

std::optional<LanSession::OpenedUtf8> LanSession::openDataUtf8(const OpenJob &job, const Json &payload) {
    return openUtf8(job.key, job.minimumCounter, kEncryptedType, payload);
}

// Checks form, counter and tag in that order, so a replayed frame is dropped before any
// decryption. It does not raise the minimum; the caller does that with the counter returned.
std::optional<LanSession::OpenedUtf8> LanSession::openUtf8(QByteArrayView key, std::uint64_t minimumCounter,
                                                           QByteArrayView frameType, const Json &payload) {
    if (!payload.is_object()) return std::nullopt;
    auto nonce = bytesMember(payload, "n", LanCrypto::kNonceSize);
    auto ciphertext = bytesMember(payload, "ct", -1);
    auto tag = bytesMember(payload, "m", LanCrypto::kTagSize);
    if (!nonce || !ciphertext || !tag) return std::nullopt;
    // The first four bytes must be zero, as the sealing side writes them; otherwise many nonces
    // could stand for one counter.
    if (qFromBigEndian<quint32>(nonce->constData()) != 0) return std::nullopt;
    std::uint64_t counter = qFromBigEndian<quint64>(nonce->constData() + 4);
    if (counter < minimumCounter) return std::nullopt;
    auto plaintext = LanCrypto::open(key, *nonce, frameType, *ciphertext, *tag);
    if (!plaintext || !plaintext->isValidUtf8()) return std::nullopt;
    return OpenedUtf8{.plaintext = std::move(*plaintext), .counter = counter};
}
