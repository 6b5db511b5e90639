/*
 * Runs both ends of a LAN pairing handshake in one process and checks what the two sessions agree
 * on, refuse and ignore. Most tests build a Pair, install a relay that alters frames, call run()
 * and then compare the codes, rejections and established state of both sides. Once run() has
 * settled the handshake, later tests seal on one session and open on the other, where counters
 * must rise. Keys come from fixed seed texts, so handshakes can be repeated exactly and frames can
 * also be sealed by hand with keysOfPair().
 */
#include "core/lan_sync/lan_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// Hashing the seed text gives the 32 bytes an X25519 private key needs, so the same text gives the
// same pair on each call. Tests rely on this to rebuild a key that a session already holds,
// instead of reading it out of the session.
X25519KeyPair keyFrom(const char *seedText) {
    return *LanCrypto::keyPairFromPrivateKey(LanCrypto::sha256(seedText));
}

LanIdentity identity(const char *seed, QString id, QString name) {
    return LanIdentity{.staticKey = keyFrom(seed), .deviceId = std::move(id), .deviceName = std::move(name)};
}

// Two sessions of one connection and the frames between them; `relay` may rewrite or drop a
// frame on its way, as a hostile network would.
struct Pair {
    // Only the initiator's name can vary. The name is part of the transcript, so keysOfPair()
    // matches only a Pair built with the default "Laptop".
    explicit Pair(QString initiatorName = QStringLiteral("Laptop"))
        : initiator(QStringLiteral("127.0.0.2:47808"), LanRole::initiator,
                    identity("static a", QStringLiteral("device-a"), std::move(initiatorName)),
                    keyFrom("ephemeral a")) {}

    LanSession initiator;
    LanSession responder{QStringLiteral("127.0.0.1:50000"), LanRole::responder,
                         identity("static b", QStringLiteral("device-b"), QStringLiteral("Desk")),
                         keyFrom("ephemeral b")};
    // Runs on a frame before it is recorded or delivered. Changes made through the reference reach
    // the receiver, and returning false drops the frame.
    std::function<bool(TcpMessage &)> relay = [](TcpMessage &) { return true; };
    // Frames as delivered, after the relay's changes and without dropped ones. In an undisturbed
    // run, index 0 is hs1, 1 is hs2, 2 is hs3, 3 the initiator's hs_confirm and 4 the responder's.
    std::vector<TcpMessage> wire;
    // Set by run() when that side's handle() reports a rejection. A later rejection on the same
    // side overwrites an earlier one.
    std::optional<QString> initiatorRejection;
    std::optional<QString> responderRejection;

    // Delivers frames first in, first out until neither side has anything left to send. A
    // rejection is only recorded and does not stop the loop, so frames already queued still
    // arrive.
    void run() {
        std::deque<std::pair<bool, TcpMessage>> queue{{true, initiator.hello()}};
        while (!queue.empty()) {
            // The flag tells who receives the frame. The pair is moved out before pop_front()
            // destroys the queue's element.
            auto [toResponder, frame] = std::move(queue.front());
            queue.pop_front();
            if (!relay(frame)) continue;
            wire.push_back(frame);
            LanSession &receiver = toResponder ? responder : initiator;
            auto step = receiver.handle(frame);
            if (step.rejection) (toResponder ? responderRejection : initiatorRejection) = step.rejection;
            // Replies go back the way the frame came, so the flag is inverted. One step may send
            // several frames: the initiator answers hs2 with hs3 and its hs_confirm, and the queue
            // keeps them in that order.
            for (auto &reply : step.send)
                queue.emplace_back(!toResponder, std::move(reply));
        }
    }
};

// The keys a default Pair's sessions agree on, for frames sealed as either side would seal them.
std::optional<LanSessionKeys> keysOfPair() {
    // Must repeat the seeds, ids and names of Pair exactly. A difference in the transcript would
    // give other keys, and frames sealed with them would not open in the Pair's sessions.
    const LanTranscript transcript{.initiatorStatic = keyFrom("static a").publicKey,
                                   .initiatorEphemeral = keyFrom("ephemeral a").publicKey,
                                   .responderStatic = keyFrom("static b").publicKey,
                                   .responderEphemeral = keyFrom("ephemeral b").publicKey,
                                   .initiatorDeviceId = "device-a",
                                   .initiatorDeviceName = "Laptop",
                                   .responderDeviceId = "device-b",
                                   .responderDeviceName = "Desk"};
    // Deriving as the initiator is enough for both sides, since the result holds the keys of both
    // directions.
    return LanSession::deriveKeys(LanRole::initiator, keyFrom("static a"), keyFrom("ephemeral a"),
                                  transcript);
}

TEST(LanSessionTest, BothRolesReachTheSameCodeAndLearnEachOther) {
    Pair pair;
    pair.run();
    ASSERT_TRUE(pair.initiator.isEstablished());
    ASSERT_TRUE(pair.responder.isEstablished());
    EXPECT_EQ(pair.initiator.sas(), pair.responder.sas());
    EXPECT_EQ(pair.initiator.sas()->size(), 6);
    EXPECT_EQ(pair.initiator.deviceId(), QStringLiteral("device-b"));
    EXPECT_EQ(pair.initiator.deviceName(), QStringLiteral("Desk"));
    EXPECT_EQ(pair.responder.deviceId(), QStringLiteral("device-a"));
    EXPECT_EQ(pair.responder.peerStaticPublicKey(), keyFrom("static a").publicKey);
    // A finished handshake does not by itself make the peer trusted; the two states are separate.
    EXPECT_FALSE(pair.initiator.isTrusted());

    std::vector<QString> types;
    for (const auto &frame : pair.wire)
        types.push_back(frame.type);
    EXPECT_EQ(types, (std::vector<QString>{"hs1", "hs2", "hs3", "hs_confirm", "hs_confirm"}));
    // The initiator's ephemeral key stays hidden until the responder has shown its own.
    EXPECT_FALSE(pair.wire[0].payload.contains("e"));
    // The commitment binds the initiator to its ephemeral key before it sees the responder's. The
    // key itself follows in hs3, where the responder compares it with this value.
    EXPECT_EQ(pair.wire[0].payload["c"],
              LanSession::commitment(keyFrom("ephemeral a").publicKey).toBase64().toStdString());
    for (const auto &frame : pair.wire)
        EXPECT_EQ(frame.payload["v"], LanProtocol::kVersion) << frame.type.toStdString();
}

// Fixed keys and ids give a fixed code and fixed sealed frames: any change of the key schedule,
// the labels or the nonce layout shows here. The values were checked against an independent
// implementation of the same schedule.
TEST(LanSessionTest, GoldenVectors) {
    Pair pair;
    pair.run();
    ASSERT_TRUE(pair.initiator.isEstablished());
    EXPECT_EQ(pair.initiator.sas(), QStringLiteral("029158"));
    // Index 3 is the initiator's confirmation and index 4 the responder's. Both show the same "n",
    // which is no reuse of a nonce, because each direction has its own key and its own counter.
    EXPECT_EQ(
        pair.wire[3].payload.dump(),
        R"({"v":2,"n":"AAAAAAAAAAAAAAAA","ct":"KC/seXjO8mVjB5mBYk8+lJk=","m":"Mt3N6i1e0jYn+Euqm+FlTA=="})");
    EXPECT_EQ(
        pair.wire[4].payload.dump(),
        R"({"v":2,"n":"AAAAAAAAAAAAAAAA","ct":"CLpFdjZcHW8ywH7ztyBb9mk=","m":"/8AR8hwRmHZ2EWgkAOsB+g=="})");
    // The first data frame after the confirmation in the same direction. Its "n" must differ from
    // that of wire[3], as both are sealed with the same key.
    auto first = pair.initiator.seal(QStringLiteral("{\"t\":\"sync_request\"}"));
    ASSERT_TRUE(first);
    EXPECT_EQ(
        first->dump(),
        R"({"n":"AAAAAAAAAAAAAAAB","ct":"FJHJOcYxj1AN+UOVsiQUWwLvSog=","m":"bw+n90MctGui/RmXIxCsIA=="})");
}

TEST(LanSessionTest, SwappedRolesGiveOtherKeys) {
    auto a = keyFrom("static a"), b = keyFrom("static b"), ea = keyFrom("ephemeral a"),
         eb = keyFrom("ephemeral b");
    // The device names are left out here and in the swapped transcript, so only the keys, ids and
    // roles can make a difference.
    LanTranscript transcript{.initiatorStatic = a.publicKey,
                             .initiatorEphemeral = ea.publicKey,
                             .responderStatic = b.publicKey,
                             .responderEphemeral = eb.publicKey,
                             .initiatorDeviceId = "device-a",
                             .responderDeviceId = "device-b"};
    // The same two devices with the same keys and ids, but with b as the one that opened the
    // connection.
    LanTranscript swapped{.initiatorStatic = b.publicKey,
                          .initiatorEphemeral = eb.publicKey,
                          .responderStatic = a.publicKey,
                          .responderEphemeral = ea.publicKey,
                          .initiatorDeviceId = "device-b",
                          .responderDeviceId = "device-a"};
    auto asInitiator = LanSession::deriveKeys(LanRole::initiator, a, ea, transcript);
    auto asResponder = LanSession::deriveKeys(LanRole::responder, b, eb, transcript);
    // Device a derives with its own unchanged private keys, now as the responder. If roles did not
    // enter the derivation, this would give the session key of the first two calls.
    auto other = LanSession::deriveKeys(LanRole::responder, a, ea, swapped);
    ASSERT_TRUE(asInitiator && asResponder && other);
    EXPECT_EQ(asInitiator->sessionKey, asResponder->sessionKey);
    // Separate keys per direction are what stops a frame from opening at its own sender.
    EXPECT_NE(asInitiator->initiatorToResponder, asInitiator->responderToInitiator);
    EXPECT_NE(other->sessionKey, asInitiator->sessionKey);
}

TEST(LanSessionTest, RefusesHandshakesWithoutTheCurrentVersion) {
    for (const char *type : {"hs1", "hs2", "hs3", "hs_confirm"}) {
        // Only the JSON integer 2: the real 2.0 and the text "2" are other versions.
        for (Json version : {Json(), Json(1), Json(3), Json("2"), Json(2.0)}) {
            Pair pair;
            pair.relay = [&](TcpMessage &frame) {
                if (frame.type == QLatin1String(type)) {
                    // A null version stands for a missing member: "v" is removed, not sent as JSON
                    // null.
                    if (version.is_null())
                        frame.payload.erase("v");
                    else
                        frame.payload["v"] = version;
                }
                return true;
            };
            pair.run();
            // Which side refuses depends on the frame: the initiator reads hs2, the responder
            // reads hs1 and hs3, and hs_confirm travels both ways.
            auto rejection = pair.initiatorRejection ? pair.initiatorRejection : pair.responderRejection;
            EXPECT_EQ(rejection, QStringLiteral("unsupported protocol version"))
                << type << " " << version.dump();
            EXPECT_FALSE(pair.initiator.isEstablished() && pair.responder.isEstablished());
        }
    }
}

// Each case alters one member of one frame type and names the side that must refuse it, with the
// exact reason. The lengths matter as much as the encoding: "AAAA" is valid Base64 but holds three
// bytes, where an X25519 key has 32.
TEST(LanSessionTest, RejectsMalformedHandshakes) {
    struct Case {
        const char *type;
        std::function<void(Json &)> change;
        bool responderRejects;
        const char *reason;
    };
    const std::vector<Case> cases{
        // What is logged names the member that is wrong; nothing has been derived yet.
        {"hs1", [](Json &p) { p.erase("device_id"); }, true, "hs1 static key or device id malformed"},
        {"hs1", [](Json &p) { p["device_id"] = ""; }, true, "hs1 static key or device id malformed"},
        {"hs1", [](Json &p) { p["device_id"] = std::string(129, 'd'); }, true,
         "hs1 static key or device id malformed"},
        {"hs1", [](Json &p) { p["s"] = "not base64!"; }, true, "hs1 static key or device id malformed"},
        {"hs1", [](Json &p) { p.erase("c"); }, true, "hs1 commitment malformed"},
        {"hs1", [](Json &p) { p["c"] = QByteArray(31, 'c').toBase64().toStdString(); }, true,
         "hs1 commitment malformed"},
        {"hs2", [](Json &p) { p.erase("device_id"); }, false, "hs2 static key or device id malformed"},
        {"hs2", [](Json &p) { p["e"] = 7; }, false, "hs2 ephemeral key malformed"},
        // A well-formed key of low order fails in the derivation itself.
        {"hs2", [](Json &p) { p["e"] = QByteArray(32, '\0').toBase64().toStdString(); }, false,
         "hs2 derivation failed"},
        {"hs2", [](Json &p) { p["s"] = QByteArray(16, 'x').toBase64().toStdString(); }, false,
         "hs2 static key or device id malformed"},
        {"hs3", [](Json &p) { p.erase("e"); }, true, "hs3 ephemeral key malformed"},
        {"hs3", [](Json &p) { p["e"] = "AAAA"; }, true, "hs3 ephemeral key malformed"},
        // An initiator that picks its ephemeral key after seeing the responder's.
        {"hs3", [](Json &p) { p["e"] = keyFrom("chosen later").publicKey.toBase64().toStdString(); }, true,
         "commitment mismatch"},
    };
    for (const auto &c : cases) {
        Pair pair;
        pair.relay = [&](TcpMessage &frame) {
            if (frame.type == QLatin1String(c.type)) c.change(frame.payload);
            return true;
        };
        pair.run();
        EXPECT_EQ(c.responderRejects ? pair.responderRejection : pair.initiatorRejection,
                  QString::fromLatin1(c.reason))
            << c.type << " " << c.reason;
        // Holds for the cases the initiator refuses as well, since the responder is established
        // only by a confirmation sealed with keys both sides share.
        EXPECT_FALSE(pair.responder.isEstablished());
    }
}

TEST(LanSessionTest, EveryTamperedConfirmationFails) {
    for (const char *member : {"n", "ct", "m"}) {
        for (bool initiatorsConfirm : {true, false}) {
            Pair pair;
            int confirms = 0;
            pair.relay = [&](TcpMessage &frame) {
                // The initiator's confirmation comes first, so confirms++ == 0 picks it out. With
                // initiatorsConfirm true the first one is tampered with and the second passes;
                // with false it is the other way round. The counter moves only for hs_confirm
                // frames, because the type is tested first.
                if (frame.type != u"hs_confirm" || (confirms++ == 0) != initiatorsConfirm) return true;
                auto bytes = QByteArray::fromBase64(
                    QByteArray::fromStdString(frame.payload[member].get<std::string>()));
                // Flipping one bit and encoding again leaves valid Base64 of the same length, so
                // the refusal must come from the sealing and not from the parser.
                bytes[bytes.size() - 1] = char(bytes.back() ^ 0x01);
                frame.payload[member] = bytes.toBase64().toStdString();
                return true;
            };
            pair.run();
            // The receiver of the tampered frame is the one that reports the failure, so the
            // initiator's confirmation is judged by the responder.
            auto rejection = initiatorsConfirm ? pair.responderRejection : pair.initiatorRejection;
            EXPECT_EQ(rejection, QStringLiteral("key confirmation failed")) << member << initiatorsConfirm;
        }
    }
}

TEST(LanSessionTest, RefusesAPeerPresentingThisDevicesIdentity) {
    // Own static key, then own device id, each echoed back by a peer.
    for (bool sameKey : {true, false}) {
        Pair pair;
        pair.relay = [&](TcpMessage &frame) {
            if (frame.type != u"hs1") return true;
            if (sameKey)
                frame.payload["s"] = keyFrom("static b").publicKey.toBase64().toStdString();
            else
                frame.payload["device_id"] = "device-b";
            return true;
        };
        pair.run();
        EXPECT_EQ(pair.responderRejection, QStringLiteral("peer presents this device's identity"));
    }
    Pair pair;
    pair.relay = [&](TcpMessage &frame) {
        // The same check on the other side: the initiator is device-a and finds its own id in the
        // answer.
        if (frame.type == u"hs2") frame.payload["device_id"] = "device-a";
        return true;
    };
    pair.run();
    EXPECT_EQ(pair.initiatorRejection, QStringLiteral("peer presents this device's identity"));
}

TEST(LanSessionTest, ARelayRewritingDeviceIdsEndsWithOtherCodes) {
    for (const char *type : {"hs1", "hs2"}) {
        Pair pair;
        std::optional<QString> responderCode;
        pair.relay = [&](TcpMessage &frame) {
            if (frame.type == QLatin1String(type)) frame.payload["device_id"] = "device-relay";
            // Read before the first hs_confirm is delivered. By then the responder has handled hs3
            // and has derived its code, but has not yet found that the confirmation does not fit.
            if (frame.type == u"hs_confirm" && !responderCode) responderCode = pair.responder.sas();
            return true;
        };
        pair.run();
        ASSERT_TRUE(responderCode) << type;
        EXPECT_NE(pair.initiator.sas(), responderCode) << type;
        // The two sides derived from transcripts with different ids, so the initiator's
        // confirmation is sealed with a key the responder does not have.
        EXPECT_EQ(pair.responderRejection, QStringLiteral("key confirmation failed")) << type;
        EXPECT_FALSE(pair.initiator.isEstablished());
    }
}

TEST(LanSessionTest, IgnoresFramesOutOfStep) {
    Pair pair;
    pair.run();
    auto code = pair.responder.sas();
    // A second hs1 on the connection, and every handshake frame again, change nothing.
    for (const auto &frame : pair.wire) {
        // Both sessions get all recorded frames, so each also sees the ones it sent itself.
        auto step = pair.responder.handle(frame);
        EXPECT_TRUE(step.send.empty() && !step.rejection && !step.established);
        step = pair.initiator.handle(frame);
        EXPECT_TRUE(step.send.empty() && !step.rejection && !step.established);
    }
    // Out of step, a frame is not read at all: not even a version that would close the connection.
    for (Json version : {Json(), Json(3), Json(2.0)}) {
        // Taken by value, so the recorded frame stays intact for the next version in the outer
        // loop.
        for (TcpMessage frame : pair.wire) {
            if (version.is_null())
                frame.payload.erase("v");
            else
                frame.payload["v"] = version;
            EXPECT_FALSE(pair.responder.handle(frame).rejection) << frame.type.toStdString();
            EXPECT_FALSE(pair.initiator.handle(frame).rejection) << frame.type.toStdString();
        }
    }
    EXPECT_EQ(pair.responder.sas(), code);
    EXPECT_TRUE(pair.responder.isEstablished());
}

// A value has one Base64 text, the padded one with the unused low bits of its last character
// zero. Qt's decoder would take the same bytes from a text without padding or with those bits
// set; such a text is as malformed here as one with a character outside the alphabet.
TEST(LanSessionTest, ReadsOnlyTheBase64TextThisProtocolWrites) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    struct Spoiler {
        const char *name;
        std::function<std::string(std::string)> spoil;
    };
    const Spoiler spoilers[] = {
        {"padding left out",
         [](std::string text) {
             while (text.ends_with('='))
                 text.pop_back();
             return text;
         }},
        {"unused low bits set",
         [](std::string text) {
             // Counts the "=" at the end. For a 24-character text whose last other character is at
             // index 22, this is 24 - 22 - 1 = 1. Without padding the last character has no unused
             // bits, and the text is returned unchanged.
             const size_t padding = text.size() - text.find_last_not_of('=') - 1;
             if (padding == 0) return text;
             char &last = text[text.size() - padding - 1];
             // In a canonical padded text the unused low bits are zero, so the character's index
             // is a multiple of 4 or 16 and adding 1 stays inside the alphabet. For example "lJk="
             // becomes "lJl=": "k" has index 36, "l" has 37, and a lenient decoder reads the same
             // bytes from both.
             last = kAlphabet[kAlphabet.find(last) + 1];
             return text;
         }},
        {"padding where none belongs", [](std::string text) { return text + "===="; }},
        {"a line break inside", [](std::string text) { return text.insert(8, "\n"); }},
        {"the URL-safe alphabet",
         [](std::string text) {
             std::ranges::replace(text, '+', '-');
             std::ranges::replace(text, '/', '_');
             return text;
         }},
    };
    struct Member {
        const char *type;
        const char *name;
        const char *reason;
    };
    const Member members[] = {
        {"hs1", "s", "hs1 static key or device id malformed"}, {"hs1", "c", "hs1 commitment malformed"},
        {"hs2", "s", "hs2 static key or device id malformed"}, {"hs2", "e", "hs2 ephemeral key malformed"},
        {"hs3", "e", "hs3 ephemeral key malformed"},           {"hs_confirm", "n", "key confirmation failed"},
        {"hs_confirm", "ct", "key confirmation failed"},       {"hs_confirm", "m", "key confirmation failed"},
    };
    int spoiled = 0;
    for (const Spoiler &spoiler : spoilers) {
        for (const Member &member : members) {
            SCOPED_TRACE(std::string(spoiler.name) + ": " + member.type + " " + member.name);
            Pair pair;
            bool changed = false;
            pair.relay = [&](TcpMessage &frame) {
                // Alters at most one frame. A text the spoiler leaves as it was does not count, so
                // a second hs_confirm gets its turn when the first had nothing to spoil.
                if (frame.type != QLatin1String(member.type) || changed) return true;
                Json &value = frame.payload[member.name];
                const std::string text = spoiler.spoil(value.get<std::string>());
                changed = text != value.get<std::string>();
                value = text;
                return true;
            };
            pair.run();
            if (!changed) continue; // e.g. a nonce, which has no padding to leave out
            ++spoiled;
            const auto rejection =
                pair.responderRejection ? pair.responderRejection : pair.initiatorRejection;
            EXPECT_EQ(rejection, QString::fromLatin1(member.reason));
            EXPECT_FALSE(pair.initiator.isEstablished() && pair.responder.isEstablished());
        }
    }
    // Guards against cases being skipped unnoticed. Of the eight members only the nonce has no
    // padding, so the two padding spoilers change 7 each, and the appended "====" and the line
    // break change 8 each: 7 + 7 + 8 + 8 = 30. The URL-safe spoiler adds more only where a text
    // contains "+" or "/".
    EXPECT_GE(spoiled, 30);

    // Sealed data: the spoilt frame is refused, the frame as written still opens after it.
    for (const char *name : {"n", "ct", "m"}) {
        for (const Spoiler &spoiler : spoilers) {
            SCOPED_TRACE(std::string(spoiler.name) + ": enc " + name);
            Pair pair;
            pair.run();
            const auto sealed = pair.initiator.seal(QStringLiteral("{\"t\":\"sync_request\"}"));
            ASSERT_TRUE(sealed);
            Json spoilt = *sealed;
            spoilt[name] = spoiler.spoil((*sealed)[name].get<std::string>());
            if (spoilt == *sealed) continue;
            EXPECT_FALSE(pair.responder.open(spoilt));
            // The refused frame must not raise the minimum counter, or anyone able to send a
            // damaged copy could block the real frame.
            EXPECT_TRUE(pair.responder.open(*sealed));
        }
    }
}

TEST(LanSessionTest, SealedFramesRefuseReplayReflectionAndReordering) {
    Pair pair;
    pair.run();
    auto first = pair.initiator.seal(QStringLiteral("one"));
    auto second = pair.initiator.seal(QStringLiteral("two"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);

    // Opening the second frame first raises the minimum above both counters. Gaps are allowed,
    // going back is not.
    EXPECT_EQ(pair.responder.open(*second), QStringLiteral("two"));
    EXPECT_FALSE(pair.responder.open(*first)) << "an older counter after a newer one";
    EXPECT_FALSE(pair.responder.open(*second)) << "a replay";
    EXPECT_FALSE(pair.initiator.open(*second)) << "a frame reflected to its sender";
    // It was sealed under the label "hs_confirm" and with a lower counter than the data already
    // opened.
    EXPECT_FALSE(pair.responder.open(pair.wire[3].payload)) << "the confirmation replayed as data";

    auto third = pair.initiator.seal(QStringLiteral("three"));
    for (const char *member : {"n", "ct", "m"}) {
        Json tampered = *third;
        auto bytes = QByteArray::fromBase64(QByteArray::fromStdString(tampered[member].get<std::string>()));
        bytes[0] = char(bytes[0] ^ 0x01);
        tampered[member] = bytes.toBase64().toStdString();
        EXPECT_FALSE(pair.responder.open(tampered)) << member;
    }
    // Three failed attempts with this frame's altered copies have left the minimum where it was.
    EXPECT_EQ(pair.responder.open(*third), QStringLiteral("three"));
    auto answer = pair.responder.seal(QStringLiteral("back"));
    EXPECT_EQ(pair.initiator.open(*answer), QStringLiteral("back"));
}

// The confirmation's counter is not fixed: whatever it carries, the sealed data of that direction
// must then rise above it.
TEST(LanSessionTest, AConfirmationMayCarryAnyCounterAndDataMustRiseAboveIt) {
    const auto keys = keysOfPair();
    ASSERT_TRUE(keys);
    const QByteArray &toResponder = keys->initiatorToResponder;
    Pair pair;
    pair.relay = [&](TcpMessage &frame) {
        // Until the responder is established, the confirmation passing by is the initiator's and
        // is replaced. The responder's own, which follows, goes through unchanged, because the
        // initiator needs it to be established.
        if (frame.type != u"hs_confirm" || pair.responder.isEstablished()) return true;
        Json payload = Json::object();
        payload["v"] = LanProtocol::kVersion;
        // Adds the sealed members beside "v". The key, label and text are those the initiator
        // would use; only the counter, 5, is the test's choice.
        payload.update(
            *LanSession::sealPayload(toResponder, 5, "hs_confirm", QStringLiteral("initiator confirm")));
        frame.payload = std::move(payload);
        return true;
    };
    pair.run();
    ASSERT_TRUE(pair.responder.isEstablished() && pair.initiator.isEstablished());
    const auto at = [&](std::uint64_t counter) {
        return *LanSession::sealPayload(toResponder, counter, "enc", QStringLiteral("at %1").arg(counter));
    };
    // After a confirmation with counter 5, both 1 and 5 itself are refused and 6 is the lowest
    // that opens.
    EXPECT_FALSE(pair.responder.open(at(1)));
    EXPECT_FALSE(pair.responder.open(at(5)));
    EXPECT_EQ(pair.responder.open(at(6)), QStringLiteral("at 6"));
}

// 2^64 - 1 is the last counter of a direction: taking it must not wrap the minimum round to zero,
// which would open every earlier frame again.
TEST(LanSessionTest, TheLastCounterOpensAndNothingAfterIt) {
    const auto keys = keysOfPair();
    ASSERT_TRUE(keys);
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    const auto at = [&](std::uint64_t counter) {
        return *LanSession::sealPayload(keys->initiatorToResponder, counter, "enc",
                                        QStringLiteral("at %1").arg(counter));
    };
    Pair pair;
    pair.run();
    EXPECT_EQ(pair.responder.open(at(7)), QStringLiteral("at 7"));
    EXPECT_FALSE(pair.responder.isSpent());
    EXPECT_EQ(pair.responder.open(at(kLast)), QStringLiteral("at %1").arg(kLast));
    EXPECT_TRUE(pair.responder.isSpent());
    // 0 would open if the minimum wrapped, 8 was the next counter due after 7, and kLast is a
    // plain replay.
    for (std::uint64_t counter : {std::uint64_t(0), std::uint64_t(8), kLast}) {
        SCOPED_TRACE(counter);
        EXPECT_FALSE(pair.responder.open(at(counter))) << "nothing opens after the last counter";
    }
    // Opening in two halves ends as well: no new job is given out, and a counter from an earlier
    // job is no longer accepted.
    EXPECT_FALSE(pair.responder.openJob());
    EXPECT_FALSE(pair.responder.opened(kLast));
}

TEST(LanSessionTest, SealsNothingBeforeEstablishment) {
    Pair pair;
    EXPECT_FALSE(pair.initiator.seal(QStringLiteral("early")));
    EXPECT_FALSE(pair.responder.seal(QStringLiteral("early")));
}

TEST(LanSessionTest, CapsThePeersDeviceNameButBindsItWhole) {
    QString longName(500, QChar(u'n'));
    longName[63] = QChar(0xD83D); // a pair split by the cap is dropped whole
    longName[64] = QChar(0xDE00);
    // Index 63 holds the high half of the surrogate pair and 64 the low half. A cap of 64 units
    // would keep the high half alone, so it goes too and 63 units remain.
    Pair pair(longName);
    pair.run();
    // The name enters the key derivation on both sides. If the responder used its shortened copy
    // where the initiator used the full text, the keys would differ and the confirmation would
    // fail.
    ASSERT_TRUE(pair.responder.isEstablished());
    EXPECT_EQ(pair.responder.deviceName(), QString(63, QChar(u'n')));
}

} // namespace

TEST(LanSessionTest, SealedFramesLeaveInCounterOrderHoweverTheSealsFinish) {
    Pair pair;
    pair.run();
    ASSERT_TRUE(pair.initiator.isEstablished());
    constexpr int kFrames = 12;
    std::vector<LanSession::SealJob> jobs;
    // Counters are handed out here, in order, before anything is sealed. The sealing itself is a
    // static call that needs only the job.
    for (int i = 0; i < kFrames; ++i)
        jobs.push_back(*pair.initiator.sealJob());
    // Seals finish in an order unrelated to their counters; the third one fails.
    const std::vector<int> finishing{5, 2, 11, 0, 7, 1, 3, 10, 4, 9, 6, 8};
    std::vector<Json> leaving;
    std::vector<size_t> dueAfter;
    for (int index : finishing) {
        std::optional<QByteArray> frame;
        if (index != 2)
            frame = TcpMessage{.type = QStringLiteral("enc"),
                               .payload = *LanSession::sealData(jobs[size_t(index)], QString::number(index))}
                        .encode();
        // Reports one counter as settled and returns the frames that may leave now, which can be
        // none or several. A failed seal is reported as an empty optional, so that the counters
        // behind it are not held for good.
        for (auto &due : pair.initiator.sealed(jobs[size_t(index)].counter, std::move(frame)))
            leaving.push_back(TcpMessage::fromJson(Json::parse(due.toStdString()))->payload);
        dueAfter.push_back(leaving.size());
    }
    // Traced: 5, 2 and 11 settle while 0 is open, so nothing leaves. 0 then leaves alone. After 1
    // leaves, the failed 2 is skipped and 3 is still awaited. 4 releases 5 with it, 6 releases 7,
    // and 8 releases 9, 10 and 11, which makes 11 frames.
    EXPECT_EQ(dueAfter, (std::vector<size_t>{0, 0, 0, 1, 1, 2, 3, 3, 5, 5, 7, 11}))
        << "nothing leaves while a lower counter is still sealing; a failed seal does not hold the rest";
    ASSERT_EQ(leaving.size(), size_t(kFrames - 1));
    QStringList opened;
    for (const Json &payload : leaving) {
        auto text = pair.responder.open(payload);
        // The responder accepts rising counters only, so a frame that left ahead of a lower one
        // would make the lower one unreadable.
        ASSERT_TRUE(text) << "every frame opens in the order it left";
        opened.append(*text);
    }
    EXPECT_EQ(opened, QStringList({"0", "1", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_TRUE(pair.initiator.sealed(jobs[0].counter, std::nullopt).empty())
        << "a settled counter stays settled";
}

TEST(LanSessionTest, OpeningInTwoHalvesRefusesACounterThatNoLongerRises) {
    Pair pair;
    pair.run();
    auto first = pair.initiator.seal(QStringLiteral("one"));
    auto second = pair.initiator.seal(QStringLiteral("two"));
    // One job serves both frames, as when two are opened at the same time. It carries the minimum
    // from the moment it was made, so openData() accepts both.
    auto job = *pair.responder.openJob();
    auto openedSecond = LanSession::openData(job, *second);
    auto openedFirst = LanSession::openData(job, *first);
    ASSERT_TRUE(openedFirst && openedSecond);
    // The second half checks the counter again, against the session's present minimum, and raises
    // it. Text from openData() may be used only when this returns true; otherwise a replay could
    // pass through an old job.
    EXPECT_TRUE(pair.responder.opened(openedSecond->counter));
    EXPECT_FALSE(pair.responder.opened(openedFirst->counter)) << "opened against a minimum that has moved on";
    EXPECT_FALSE(pair.responder.opened(openedSecond->counter));
    // A new job carries the raised minimum, so the replay already fails in the first half.
    EXPECT_FALSE(LanSession::openData(*pair.responder.openJob(), *second));
}

TEST(LanSessionTest, KeysDerivedElsewhereGiveTheSameHandshake) {
    Pair inPlace;
    inPlace.run();
    // The same handshake, with every derivation run as a separate job and handed back.
    Pair deferred;
    std::deque<std::pair<bool, TcpMessage>> queue{{true, deferred.initiator.hello()}};
    int derivations = 0;
    while (!queue.empty()) {
        auto [toResponder, frame] = std::move(queue.front());
        queue.pop_front();
        LanSession &receiver = toResponder ? deferred.responder : deferred.initiator;
        // Unlike handle(), receive() stops where keys are needed and hands the derivation out. The
        // reply frames come from derived(), once the result is given back.
        auto step = receiver.receive(frame);
        if (step.derivation) {
            ++derivations;
            EXPECT_TRUE(receiver.receive(frame).send.empty()) << "no frame is taken while deriving";
            auto derive = *step.derivation;
            step = receiver.derived(derive());
        }
        ASSERT_FALSE(step.rejection);
        for (auto &reply : step.send)
            queue.emplace_back(!toResponder, std::move(reply));
    }
    // One for each side: the initiator derives on hs2, the responder on hs3.
    EXPECT_EQ(derivations, 2);
    EXPECT_TRUE(deferred.initiator.isEstablished() && deferred.responder.isEstablished());
    EXPECT_EQ(deferred.initiator.sas(), inPlace.initiator.sas());
    EXPECT_EQ(deferred.responder.sas(), inPlace.responder.sas());
    // Equal output needs the same key and the same counter, so this shows that the deferred path
    // leaves the session in the same state, beyond the six digits of the code.
    EXPECT_EQ(deferred.initiator.seal(QStringLiteral("x")), inPlace.initiator.seal(QStringLiteral("x")));
    // An empty result means a failed derivation. With none pending it must be ignored, or it would
    // end a session that is already established.
    EXPECT_EQ(deferred.responder.derived(std::nullopt).send.size(), 0u)
        << "a late derivation changes nothing";
    EXPECT_TRUE(deferred.responder.isEstablished());
}
