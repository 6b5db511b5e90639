// The protocol document is what another implementation is written from, so its test vectors are
// read from it here and checked against this one: the document cannot drift from the code.
#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/api/wire_json_codec.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/database_test_support.h"
#include "core/lan_sync/lan_session.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/tags/data/repositories/tags_repository_impl.h"
#include "core/utils/calendar_day.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "lan_test_support.h"
#include "platform/mdns_record_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Vectors = std::map<QString, QString>;

// The first code block after the "Test vectors" heading, one `name = value` per line.
Vectors vectorsFromDocument() {
    QFile file(QStringLiteral(TARNEL_LAN_PROTOCOL_DOC));
    // An unreadable document gives an empty map. The tests then fail on their first check of a
    // vector, instead of passing with nothing compared.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    Vectors vectors;
    bool underHeading = false, inBlock = false;
    for (const QString &line : lines) {
        // Another heading of the same level ends the section. A deeper one does not, as "### "
        // does not start with "## ".
        if (line.startsWith(u"## ")) underHeading = line == u"## Test vectors";
        if (!underHeading) continue;
        // The first fence opens the block, whatever language follows it; the second ends the
        // reading, so later blocks in the section are not taken.
        if (line.startsWith(u"```")) {
            if (inBlock) break;
            inBlock = true;
            continue;
        }
        // Split at the first " = ", three characters long, so a value may hold the same sequence:
        // "a = b = c" gives a the value "b = c". The value is not trimmed, because frames and rows
        // are compared byte for byte. Of two lines with the same name, emplace keeps the first.
        const qsizetype equals = line.indexOf(QStringLiteral(" = "));
        if (inBlock && equals > 0) vectors.emplace(line.left(equals).trimmed(), line.mid(equals + 3));
    }
    return vectors;
}

QByteArray hex(const QString &text) {
    return QByteArray::fromHex(text.toLatin1());
}
QString hexOf(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex());
}
WireJson jsonOf(const QString &text) {
    // With exceptions off, empty or malformed text gives a discarded value, which is neither
    // object nor array. Callers therefore test for the kind they expect before they index it.
    return WireJson::parse(text.toStdString(), nullptr, false);
}
// The payload of a documented frame.
nlohmann::ordered_json payloadOf(const QString &wire) {
    auto frame = nlohmann::ordered_json::parse(wire.toStdString(), nullptr, false);
    // A line that is not an object gives null here, and so does an object without a payload, so a
    // broken vector shows up as a frame that does not open.
    return frame.is_object() ? frame["payload"] : nlohmann::ordered_json();
}
// Takes the map by non-const reference because operator[] adds an empty entry for a name it lacks.
// An unusable key gives an empty pair, and the failure then shows in the handshake.
X25519KeyPair keyOf(Vectors &v, const QString &name) {
    return LanCrypto::keyPairFromPrivateKey(hex(v[name + QStringLiteral("_private")]))
        .value_or(X25519KeyPair());
}

// One pair of sessions goes through the whole exchange, and the order of the steps counts. Sealing
// uses up a counter and opening takes one, so a frame added or moved shifts the counters of those
// after it, and their documented bytes no longer match.
TEST(LanProtocolDocumentTest, TheDocumentedVectorsHold) {
    Vectors v = vectorsFromDocument();
    ASSERT_FALSE(v.empty()) << "no vectors in " << TARNEL_LAN_PROTOCOL_DOC;
    // Derives the public key from the documented private one and compares it, so a wrong key
    // vector is reported by name and not as a failed handshake further down. A lambda that returns
    // a value cannot use ASSERT, hence the EXPECT and the empty pair.
    const auto key = [&](const QString &name) {
        auto pair = LanCrypto::keyPairFromPrivateKey(hex(v[name + QStringLiteral("_private")]));
        EXPECT_TRUE(pair) << name.toStdString();
        if (!pair) return X25519KeyPair();
        EXPECT_EQ(hexOf(pair->publicKey), v[name + QStringLiteral("_public")]) << name.toStdString();
        return *pair;
    };
    const X25519KeyPair sI = key(QStringLiteral("initiator.static"));
    const X25519KeyPair eI = key(QStringLiteral("initiator.ephemeral"));
    const X25519KeyPair sR = key(QStringLiteral("responder.static"));
    const X25519KeyPair eR = key(QStringLiteral("responder.ephemeral"));

    EXPECT_EQ(QString::fromLatin1(LanSession::commitment(eI.publicKey).toBase64()), v["commitment"]);
    // The fields are placed by role, not by which side computes them, so both devices must come to
    // the same bytes. The hash of those bytes is the salt checked below; one different character
    // in a device name already changes it.
    const LanTranscript transcript{.initiatorStatic = sI.publicKey,
                                   .initiatorEphemeral = eI.publicKey,
                                   .responderStatic = sR.publicKey,
                                   .responderEphemeral = eR.publicKey,
                                   .initiatorDeviceId = v["initiator.device_id"],
                                   .initiatorDeviceName = v["initiator.device_name"],
                                   .responderDeviceId = v["responder.device_id"],
                                   .responderDeviceName = v["responder.device_name"]};
    EXPECT_EQ(hexOf(transcript.bytes()), v["transcript"]);
    EXPECT_EQ(hexOf(LanCrypto::sha256(transcript.bytes())), v["salt"]);
    // Derived here for the initiator alone. That the responder reaches the same keys is shown by
    // the handshake below, which could not be established otherwise.
    auto keys = LanSession::deriveKeys(LanRole::initiator, sI, eI, transcript);
    ASSERT_TRUE(keys);
    EXPECT_EQ(hexOf(keys->sessionKey), v["session_key"]);
    EXPECT_EQ(hexOf(keys->initiatorToResponder), v["key_initiator_to_responder"]);
    EXPECT_EQ(hexOf(keys->responderToInitiator), v["key_responder_to_initiator"]);
    EXPECT_EQ(keys->sas, v["code"]);

    // The handshake on the wire, line by line, and the first sealed frame after it.
    LanSession initiator(QStringLiteral("i"), LanRole::initiator,
                         {sI, v["initiator.device_id"], v["initiator.device_name"]}, eI);
    LanSession responder(QStringLiteral("r"), LanRole::responder,
                         {sR, v["responder.device_id"], v["responder.device_name"]}, eR);
    // The flag is true for a frame on its way to the responder. A queue is needed because one
    // frame can draw two replies: wire.1 goes to the responder, wire.2 comes back, wire.3 and
    // wire.4 both go out in answer to it, and wire.5 returns. The loop ends when neither side has
    // anything left to send.
    std::deque<std::pair<bool, TcpMessage>> queue{{true, initiator.hello()}};
    QStringList wire;
    while (!queue.empty()) {
        auto [toResponder, frame] = std::move(queue.front());
        queue.pop_front();
        wire.append(QString::fromUtf8(frame.encode()));
        // The range binds to a member of the result of handle, which keeps that temporary alive
        // through the loop, so its frames can be moved out.
        for (auto &reply : (toResponder ? responder : initiator).handle(frame).send)
            queue.emplace_back(!toResponder, std::move(reply));
    }
    ASSERT_TRUE(initiator.isEstablished() && responder.isEstablished());
    const QStringList documented{v["wire.1"], v["wire.2"], v["wire.3"], v["wire.4"], v["wire.5"]};
    // Comparing the whole lists also catches a sixth frame or a missing one, not just a changed
    // one.
    EXPECT_EQ(wire, documented);
    const auto encFrame = [](nlohmann::ordered_json payload) {
        return QString::fromUtf8(
            TcpMessage{.type = QStringLiteral("enc"), .payload = std::move(payload)}.encode());
    };

    // A refusal: the initiator's data sealed with its confirmation's counter. The tag verifies, yet
    // the responder, which took that counter with the confirmation, drops it and goes on.
    const QString stale = v["stale.plaintext"];
    ASSERT_FALSE(stale.isEmpty());
    // Sealed with the static function and an explicit counter 0, so the initiator's own counter
    // does not move and its next seal still gets 1.
    auto staleSealed = LanSession::sealPayload(keys->initiatorToResponder, 0, "enc", stale);
    ASSERT_TRUE(staleSealed);
    EXPECT_EQ(encFrame(*staleSealed), v["stale.wire"]);
    const auto opensAlone =
        LanSession::openPayload(keys->initiatorToResponder, 0, "enc", payloadOf(v["stale.wire"]));
    // Shows that key, counter and tag are right, so the refusal by the responder below can come
    // from the used counter and not from a damaged frame.
    ASSERT_TRUE(opensAlone);
    EXPECT_EQ(opensAlone->plaintext, stale);
    EXPECT_FALSE(responder.open(payloadOf(v["stale.wire"])));

    const QString plaintext = v["enc.plaintext"];
    // Counter 1 in this direction, as the confirmation used 0. That it opens also shows that the
    // refused frame left the responder's state as it was.
    auto sealed = initiator.seal(plaintext);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(encFrame(*sealed), v["enc.wire"]);
    EXPECT_EQ(responder.open(payloadOf(v["enc.wire"])), plaintext);

    // What the responder sends instead when its user refuses the code: the notice the service
    // seals, as its first frame. The initiator opens it whether it trusts the session or not.
    const QString notice = v["unpair.plaintext"];
    EXPECT_EQ(notice.toStdString(), nlohmann::ordered_json({{"t", LanProtocol::kUnpairType}}).dump());
    // Counter 1 in the responder's direction, sealed and opened by the static functions. Neither
    // session takes part, so responder.seal further down still starts at 1 for responder.enc.1;
    // going through the sessions here would shift those vectors.
    auto refusal = LanSession::sealPayload(keys->responderToInitiator, 1, "enc", notice);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(encFrame(*refusal), v["unpair.wire"]);
    const auto refused =
        LanSession::openPayload(keys->responderToInitiator, 1, "enc", payloadOf(v["unpair.wire"]));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->plaintext, notice);

    // The keep-alive every device sends on a trusted session, here the initiator's next frame.
    const QString keepAlive = v["keep_alive.plaintext"];
    EXPECT_EQ(keepAlive.toStdString(), nlohmann::ordered_json({{"t", LanProtocol::kKeepAliveType}}).dump());
    // Counter 2, after the 1 of enc.wire.
    auto beat = initiator.seal(keepAlive);
    ASSERT_TRUE(beat);
    EXPECT_EQ(encFrame(*beat), v["keep_alive.wire"]);
    EXPECT_EQ(responder.open(payloadOf(v["keep_alive.wire"])), keepAlive);

    // The last counter of the initiator's direction: it opens, and nothing after it does.
    const QString last = v["last.plaintext"];
    ASSERT_FALSE(last.isEmpty());
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    // The responder has taken 0, 1 and 2 so far. A jump from there to 2^64 - 1 is accepted, so
    // counters have to rise but need not be consecutive. Sealing statically is the practical way
    // to reach this value.
    auto lastSealed = LanSession::sealPayload(keys->initiatorToResponder, kLast, "enc", last);
    ASSERT_TRUE(lastSealed);
    EXPECT_EQ(encFrame(*lastSealed), v["last.wire"]);
    EXPECT_FALSE(responder.isSpent());
    EXPECT_EQ(responder.open(payloadOf(v["last.wire"])), last);
    EXPECT_TRUE(responder.isSpent());
    // The same frame again, now refused.
    EXPECT_FALSE(responder.open(payloadOf(v["last.wire"])));
    // 3 would have been the next counter after 2. Had the responder's expected counter wrapped
    // round to 0 after the maximum, 3 would count as new and this frame would open.
    EXPECT_FALSE(responder.open(*LanSession::sealPayload(keys->initiatorToResponder, 3, "enc", last)))
        << "the counter did not wrap round";

    // The responder's first frames after its confirmation: what it sends when its user confirms.
    for (const QString &name : {QStringLiteral("responder.enc.1"), QStringLiteral("responder.enc.2")}) {
        SCOPED_TRACE(name.toStdString());
        const QString text = v[name + QStringLiteral(".plaintext")];
        ASSERT_FALSE(text.isEmpty());
        // The responder can still seal although its receiving side is spent, because the two
        // directions count apart. These two frames take counters 1 and 2.
        auto reply = responder.seal(text);
        ASSERT_TRUE(reply);
        EXPECT_EQ(encFrame(*reply), v[name + QStringLiteral(".wire")]);
        EXPECT_EQ(initiator.open(payloadOf(v[name + QStringLiteral(".wire")])), text);
    }
}

// What the document says of JSON on the wire: escapes bind as the characters they stand for, the
// last of two members wins, and a lone surrogate is not JSON.
TEST(LanProtocolDocumentTest, TheDocumentedJsonReadingsHold) {
    Vectors v = vectorsFromDocument();
    const auto frameOf = [](const QString &line) {
        // Goes through WireJsonCodec and not the plain parse of jsonOf, because the codec's own
        // reading of escapes, repeated members and surrogates is what is tested.
        return TcpMessage::fromJson(WireJsonCodec::decode(line.toStdString()));
    };
    const auto key = [&](const QString &name) {
        return *LanCrypto::keyPairFromPrivateKey(hex(v[name + QStringLiteral("_private")]));
    };
    LanSession responder(
        QStringLiteral("r"), LanRole::responder,
        {key(QStringLiteral("responder.static")), v["responder.device_id"], v["responder.device_name"]},
        key(QStringLiteral("responder.ephemeral")));
    QStringList answers;
    // The responder alone is run, and the document plays the initiator. An escaped form replaces
    // wire.1 while wire.3 and wire.4 stay as they are. The device id and name go into the
    // transcript, so if the escapes were read as other characters, the keys would differ and the
    // later frames would not fit.
    for (const QString &name :
         {QStringLiteral("escaped.wire.1"), QStringLiteral("wire.3"), QStringLiteral("wire.4")}) {
        SCOPED_TRACE(name.toStdString());
        auto frame = frameOf(v[name]);
        ASSERT_TRUE(frame);
        for (const TcpMessage &reply : responder.handle(*frame).send)
            answers.append(QString::fromUtf8(reply.encode()));
    }
    // Three frames go in and two answers come out, the same bytes as for the unescaped hello.
    EXPECT_EQ(answers, (QStringList{v["wire.2"], v["wire.5"]}));
    EXPECT_TRUE(responder.isEstablished());
    EXPECT_EQ(responder.sas(), v["code"]);
    EXPECT_EQ(responder.deviceName(), QStringLiteral("Laptop"));

    const auto duplicate = frameOf(v["duplicate.line"]);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->type, QStringLiteral("enc"));
    EXPECT_EQ(duplicate->payload, nlohmann::ordered_json::object());

    // A vector missing from the document would read as empty text, which is discarded as well, so
    // that case is ruled out first.
    ASSERT_FALSE(v["lone_surrogate.line"].isEmpty());
    EXPECT_TRUE(WireJsonCodec::decode(v["lone_surrogate.line"].toStdString()).is_discarded());
}

// The documented rows are byte for byte what this implementation writes for them, and read back
// without loss, so the tables beside them describe real rows.
TEST(LanProtocolDocumentTest, TheDocumentedSnapshotRowsReadAndWriteBackUnchanged) {
    Vectors v = vectorsFromDocument();
    ASSERT_TRUE(v.contains(QStringLiteral("snapshot")));
    const WireJson snapshot = WireJson::parse(v["snapshot"].toStdString(), nullptr, false);
    ASSERT_TRUE(snapshot.is_object());
    std::vector<std::string> kinds;
    for (const auto &[kind, rows] : snapshot.items())
        kinds.push_back(kind);
    // This order is not alphabetical, so the check also shows that WireJson keeps members in the
    // order they were written; the byte comparisons below depend on that. A list added to the
    // snapshot fails here until it has a round trip of its own.
    EXPECT_EQ(kinds, (std::vector<std::string>{"tags", "activities", "knowledge", "activity_exceptions"}));
    // A fixed time for the readers, so the result does not depend on the day the test runs.
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // Takes the reader and writer of one kind of row. An ASSERT in here leaves the lambda and not
    // the test, so the remaining kinds are still checked after one fails.
    const auto roundTrip = [&](const char *kind, auto read, auto write) {
        ASSERT_TRUE(snapshot[kind].is_array()) << kind;
        // An empty list would pass the loop without a single row compared.
        ASSERT_FALSE(snapshot[kind].empty()) << kind;
        for (const WireJson &row : snapshot[kind]) {
            auto model = read(row, now);
            ASSERT_TRUE(model) << kind << ": " << model.error().toStdString();
            // Compared as text, so the order of members, the form of numbers and dates, and
            // members written as null count too, not just equal values.
            EXPECT_EQ(write(*model).dump(), row.dump()) << kind;
        }
    };
    roundTrip("tags", &DataTransformer::tagFromJson, &DataTransformer::tagToJson);
    roundTrip("activities", &DataTransformer::activityFromJson, &DataTransformer::activityToJson);
    roundTrip("knowledge", &DataTransformer::knowledgeFromJson, &DataTransformer::knowledgeToJson);
    roundTrip("activity_exceptions", &DataTransformer::activityExceptionFromJson,
              &DataTransformer::activityExceptionToJson);
}

// Before a side has verified its peer's confirmation it opens no sealed frame, and takes no counter
// for one: the same frame opens once the session is established.
TEST(LanProtocolDocumentTest, AnEncBeforeTheSessionIsEstablishedIsDroppedUnread) {
    Vectors v = vectorsFromDocument();
    const auto frameOf = [&](const QString &name) {
        return TcpMessage::fromJson(WireJsonCodec::decode(v[name].toStdString())).value_or(TcpMessage());
    };
    LanSession initiator(
        QStringLiteral("i"), LanRole::initiator,
        {keyOf(v, QStringLiteral("initiator.static")), v["initiator.device_id"], v["initiator.device_name"]},
        keyOf(v, QStringLiteral("initiator.ephemeral")));
    LanSession responder(
        QStringLiteral("r"), LanRole::responder,
        {keyOf(v, QStringLiteral("responder.static")), v["responder.device_id"], v["responder.device_name"]},
        keyOf(v, QStringLiteral("responder.ephemeral")));
    // The documented frames are fed by hand so that the exchange can stop just before the two
    // confirmations, wire.4 and wire.5. The replies of handle are dropped: with the same fixed
    // keys they are the bytes the document already gives.
    responder.handle(frameOf(QStringLiteral("wire.1")));
    initiator.handle(frameOf(QStringLiteral("wire.2")));
    responder.handle(frameOf(QStringLiteral("wire.3")));
    // Both sides hold the keys at this point, so the refusals below are due to the missing
    // confirmation and not to a lack of means to open the frames.
    ASSERT_TRUE(responder.isKeyed() && initiator.isKeyed());
    ASSERT_FALSE(responder.isEstablished() || initiator.isEstablished());

    EXPECT_FALSE(responder.open(payloadOf(v["enc.wire"])));
    EXPECT_FALSE(initiator.open(payloadOf(v["responder.enc.1.wire"])));
    EXPECT_TRUE(responder.handle(frameOf(QStringLiteral("wire.4"))).established);
    EXPECT_TRUE(initiator.handle(frameOf(QStringLiteral("wire.5"))).established);
    // The same two frames as above. Had the first try used up their counter, they would now be
    // refused as repeats.
    EXPECT_EQ(responder.open(payloadOf(v["enc.wire"])), v["enc.plaintext"]);
    EXPECT_EQ(initiator.open(payloadOf(v["responder.enc.1.wire"])), v["responder.enc.1.plaintext"]);
}

// A page member left out keeps the receiver's value; the same member written null does not.
TEST(LanProtocolDocumentTest, AnAbsentPageMemberKeepsTheReceiversValueAndANullOneDoesNot) {
    Vectors v = vectorsFromDocument();
    const WireJson local = jsonOf(v["page.local"]);
    ASSERT_TRUE(local.is_object());
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    QTemporaryDir dir;
    ManualClock clock;
    // Each case gets a database file of its own, so page.null starts from the local page and not
    // from what page.absent left behind.
    for (const QString &name : {QStringLiteral("page.absent"), QStringLiteral("page.null")}) {
        SCOPED_TRACE(name.toStdString());
        AppDatabase database(dir.filePath(name + QStringLiteral(".sqlite")));
        ServerWriteRegistry registry(clock);
        ServerDataApplier applier(database, registry, clock);
        auto held = DataTransformer::knowledgeFromJson(local, now);
        ASSERT_TRUE(held);
        // Makes sure the local vector is already in the writer's form. Any difference in the
        // stored row later then comes from applying the incoming page, not from rewriting the
        // local one.
        EXPECT_EQ(DataTransformer::knowledgeToJson(*held).dump(), local.dump())
            << "written as a writer would";
        // Put in through the DAO, so the applier meets it as a row already held and does not
        // itself write the starting state.
        ASSERT_TRUE(lan_test::run(database.knowledgeDao().put(*held)));

        const WireJson incoming = jsonOf(v[name]);
        ASSERT_TRUE(incoming.is_object());
        ASSERT_TRUE(
            lan_test::run(applier.applyServerData(WireJson{{"knowledge", WireJson::array({incoming})}})));
        auto stored = lan_test::run(database.knowledgeDao().getById(held->id));
        // The first test is for a read that failed, the second for a row that is not there; the
        // row itself is therefore **stored below.
        ASSERT_TRUE(stored && *stored);
        // The whole row is compared, so the members the incoming page does carry must also end up
        // as documented.
        EXPECT_EQ(DataTransformer::knowledgeToJson(**stored).dump(),
                  v[name + QStringLiteral(".stored")].toStdString());
    }
}

// What this program writes for an occurrence's day, and the values that name that day whatever the
// reader's zone.
TEST(LanProtocolDocumentTest, OriginalDateNamesTheOccurrencesDay) {
    Vectors v = vectorsFromDocument();
    const QDate day = QDate::fromString(v["occurrence.day"], Qt::ISODate);
    // A missing or misspelt vector gives an invalid date, which would make the comparisons below
    // meaningless.
    ASSERT_TRUE(day.isValid());
    // The model holds the day as the moment it starts, while the written value has to name the day
    // itself.
    ActivityExceptionModel exception{
        .id = QStringLiteral("exc-2"), .seriesId = QStringLiteral("act-1"), .originalDate = startOfDay(day)};
    exception.createdAt = exception.updatedAt = QDateTime(day, QTime(9, 0));
    EXPECT_EQ(DataTransformer::activityExceptionToJson(exception)["original_date"],
              v["occurrence.original_date"].toStdString());

    // A complete documented row serves as the base, and original_date alone is replaced in it, so
    // a failed read points at that value.
    const WireJson row = jsonOf(v["snapshot"])["activity_exceptions"][0];
    const WireJson sameDay = jsonOf(v["occurrence.same_day"]);
    ASSERT_TRUE(sameDay.is_array() && !sameDay.empty());
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    for (const WireJson &value : sameDay) {
        SCOPED_TRACE(value.dump());
        WireJson naming = row;
        naming["original_date"] = value;
        auto read = DataTransformer::activityExceptionFromJson(naming, now);
        ASSERT_TRUE(read) << read.error().toStdString();
        // Compared as calendar days because the listed values may be different moments, or carry
        // no zone, and still name the same day.
        EXPECT_EQ(calendarDay(read->originalDate), day);
    }
}

// A store as a receiver holds it, with the applier that writes what arrives.
struct ReceivingStore {
    // Declared first so that it is destroyed last: the database is closed before the directory
    // holding its file is removed. The registry needs the clock, and the applier needs the
    // database, registry and clock, so these have to stand above it.
    QTemporaryDir dir;
    ManualClock clock;
    AppDatabase database{dir.filePath(QStringLiteral("tarnel.sqlite"))};
    ServerWriteRegistry registry{clock};
    ServerDataApplier applier{database, registry, clock};

    // A documented row as a store holding it would send it.
    static std::string asSent(const std::string &list, const WireJson &row) {
        const QDateTime now(QDate(2026, 1, 1), QTime(0, 0));
        // Any list other than tags is read as activity exceptions. A conflict vector for another
        // kind of row needs a branch both here and in sent. Reading the row and writing it back
        // puts it in the writer's form, so that it can be compared with what sent returns.
        if (list == "tags")
            return DataTransformer::tagToJson(DataTransformer::tagFromJson(row, now).value()).dump();
        return DataTransformer::activityExceptionToJson(
                   DataTransformer::activityExceptionFromJson(row, now).value())
            .dump();
    }
    // The one row of `list` as this store would send it.
    std::string sent(const std::string &list, const QString &id) {
        using database_test::await;
        if (list == "tags")
            return DataTransformer::tagToJson(*await(database.tagsDao().getById(id)).value()).dump();
        return DataTransformer::activityExceptionToJson(
                   *await(database.activitiesDao().getException(id)).value())
            .dump();
    }
};

// Two copies of a row meet, on the device holding either: the document says which one stays, and
// the device holding the other ends with the same row (unless the two are alike by the rule).
TEST(LanProtocolDocumentTest, TheDocumentedConflictVectorsHoldOnBothDevices) {
    using database_test::await;
    Vectors v = vectorsFromDocument();
    int cases = 0;
    // Cases are numbered from 1 without gaps, and the first missing number ends the loop: with
    // newest.3 left out, newest.4 would go unread. The count after the loop catches this.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("newest.%1.").arg(n);
        if (!v.contains(name + QStringLiteral("local"))) break;
        SCOPED_TRACE(name.toStdString());
        ++cases;
        const std::string list = v[name + QStringLiteral("list")].toStdString();
        const WireJson local =
            WireJson::parse(v[name + QStringLiteral("local")].toStdString(), nullptr, false);
        const WireJson incoming =
            WireJson::parse(v[name + QStringLiteral("incoming")].toStdString(), nullptr, false);
        ASSERT_TRUE(local.is_object() && incoming.is_object());
        const QString id = QString::fromStdString(local.value("id", std::string()));
        // Each side holds its own copy and takes the other's.
        const auto kept = [&](const WireJson &held, const WireJson &arriving) {
            // A fresh store for each direction. The held copy goes into an empty store first, so
            // the second call is the one in which the two copies meet.
            ReceivingStore store;
            EXPECT_TRUE(await(store.applier.applyServerData({{list, WireJson::array({held})}})));
            const auto applied = await(store.applier.applyServerData({{list, WireJson::array({arriving})}}));
            EXPECT_TRUE(applied);
            // The lambda returns a value and cannot use ASSERT; -1 stands for a failed apply and
            // equals neither of the expected counts, 0 and 1.
            return std::pair(store.sent(list, id), applied ? applied->keptHere.size() : -1);
        };
        const auto [onLocal, sentBack] = kept(local, incoming);
        const QString keeps = v[name + QStringLiteral("keeps")];
        // Whatever is not "local" in the document counts as the incoming row.
        EXPECT_EQ(onLocal, ReceivingStore::asSent(list, keeps == u"local" ? local : incoming))
            << "the documented row is kept";
        // One row arrives, so keptHere has one entry or none: one when the document says that the
        // held row goes back to the sender.
        EXPECT_EQ(sentBack, v[name + QStringLiteral("sent_back")] == u"yes" ? 1 : 0);
        // The same two rows with their parts exchanged: the copy that arrived above is now the one
        // held.
        const auto [onIncoming, sentBackThere] = kept(incoming, local);
        const bool alike = lanRowStamp(local) == lanRowStamp(incoming);
        // Rows with equal stamps count as alike, and neither replaces the other, so this device
        // still has the incoming copy it started with. With different stamps the same row must win
        // on both devices, whichever of them held it.
        EXPECT_EQ(onIncoming, alike ? ReceivingStore::asSent(list, incoming) : onLocal)
            << "the other device ends alike";
    }
    // A renamed or missing vector ends the loop early; without this count the test would pass
    // having compared little or nothing.
    EXPECT_GE(cases, 7);
}

// The exceptions of one occurrence, taken in either order: every device reads the one the
// document names as the one that applies.
TEST(LanProtocolDocumentTest, TheDocumentedExceptionThatAppliesIsReadInEitherOrder) {
    using database_test::await;
    Vectors v = vectorsFromDocument();
    int cases = 0;
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("applies.%1.").arg(n);
        if (!v.contains(name + QStringLiteral("rows"))) break;
        SCOPED_TRACE(name.toStdString());
        ++cases;
        const WireJson rows = jsonOf(v[name + QStringLiteral("rows")]);
        ASSERT_TRUE(rows.is_array() && rows.size() == 2);
        const QString applies = v[name + QStringLiteral("applies")];
        // "none" stands for an occurrence that reads as having no exception, so the expected list
        // is empty, not a list holding that word.
        const QStringList expected = applies == u"none" ? QStringList() : QStringList{applies};
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(reversed ? "second row first" : "first row first");
            ReceivingStore store;
            // Each row is applied in a call of its own, so one is already stored when the other
            // arrives. In a single call the order of arrival would not be tested.
            for (const WireJson &row : reversed ? WireJson::array({rows[1], rows[0]}) : rows)
                ASSERT_TRUE(
                    await(store.applier.applyServerData({{"activity_exceptions", WireJson::array({row})}})));
            // Checked through the repository's reading and not by the rows in the table, because
            // the vectors say which exception applies, not which ones are stored.
            ActivitiesRepositoryImpl repository(store.database.activitiesDao(), store.clock);
            const auto read = await(repository.getExceptions());
            ASSERT_TRUE(read);
            QStringList ids;
            for (const ActivityException &exception : *read)
                ids.append(exception.id());
            // The whole list is compared, so reading the right exception together with the other
            // one fails as well.
            EXPECT_EQ(ids, expected);
        }
    }
    EXPECT_GE(cases, 4);
}

// A change is stamped as the writer's rule says: now, or just after the row it changes, and a
// change of an occurrence just after every exception of it, so that its row applies.
TEST(LanProtocolDocumentTest, TheDocumentedStampsAreWhatTheProgramWrites) {
    using database_test::await;
    Vectors v = vectorsFromDocument();
    const auto timeOf = [&](const QString &name) {
        // parseStrictDate takes a pointer to a JSON value, so the text is wrapped in one first. An
        // unreadable time becomes an invalid QDateTime.
        const WireJson text = v[name].toStdString();
        return DataTransformer::parseStrictDate(&text).value_or(QDateTime());
    };
    int cases = 0;
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("stamp.%1.").arg(n);
        if (!v.contains(name + QStringLiteral("stored"))) break;
        SCOPED_TRACE(name.toStdString());
        ++cases;
        // Every case writes the same tag id, so each needs an empty store; otherwise the stamp
        // left by the case before would compete with the stored one.
        ReceivingStore store;
        // The stamp is the one member that varies between cases; the others just make a complete
        // row.
        const WireJson tag{{"id", "tag-3"},
                           {"name", "Errands"},
                           {"color", "#FF9800"},
                           {"icon", nullptr},
                           {"order_index", 0},
                           {"is_deleted", false},
                           {"updated_at", v[name + QStringLiteral("stored")].toStdString()},
                           {"version", nullptr}};
        ASSERT_TRUE(await(store.applier.applyServerData({{"tags", WireJson::array({tag})}})));
        // Separate from store.clock: the row arrives under the store's clock, and the change is
        // then made at the time the case gives, which may lie before the stored stamp.
        ManualClock clock(timeOf(name + QStringLiteral("now")));
        TagsRepositoryImpl tags(store.database.tagsDao(), clock);
        ASSERT_TRUE(await(tags.updateTag(QStringLiteral("tag-3"), {.name = QStringLiteral("Shopping")})));
        // Read back as the row would be sent, so the stamp is compared in its written form, with
        // its precision, and not just as a point in time.
        EXPECT_EQ(jsonOf(QString::fromStdString(store.sent("tags", QStringLiteral("tag-3"))))["updated_at"],
                  v[name + QStringLiteral("written")].toStdString());
    }
    EXPECT_GE(cases, 7);

    // Two exceptions of one occurrence, one of which is changed here. A stamp just after the
    // changed row alone could leave the other one newer, and the change would not show. So the
    // stamp is checked first, and after it that the changed row is the one read.
    const WireJson rows = jsonOf(v["stamp.occurrence.rows"]);
    ASSERT_TRUE(rows.is_array() && rows.size() == 2);
    const QString changed = v["stamp.occurrence.changes"];
    ReceivingStore store;
    ASSERT_TRUE(await(store.applier.applyServerData({{"activity_exceptions", rows}})));
    ManualClock clock(timeOf(QStringLiteral("stamp.occurrence.now")));
    ActivitiesRepositoryImpl repository(store.database.activitiesDao(), clock);
    // Fetched by id through the DAO, since getExceptions leaves out an exception that does not
    // apply and could miss the one to change.
    const auto before = (*await(store.database.activitiesDao().getException(changed)).value()).toEntity();
    ASSERT_TRUE(before);
    // A copy of the current fields with a single one replaced, so the change differs from the
    // stored row in the description and nothing else.
    ActivityException::Fields after = before->fields();
    after.overrideDescription = QStringLiteral("Up the hill");
    ASSERT_TRUE(await(repository.changeException({.before = *before, .after = ActivityException(after)})));
    EXPECT_EQ(jsonOf(QString::fromStdString(store.sent("activity_exceptions", changed)))["updated_at"],
              v["stamp.occurrence.written"].toStdString());
    const auto read = await(repository.getExceptions());
    ASSERT_TRUE(read);
    // Two rows went in and one is read: the repository gives a single exception for the
    // occurrence, and it must now be the changed one.
    ASSERT_EQ(read->size(), 1);
    EXPECT_EQ(read->front().id(), changed);
}

// Taking an occurrence's own changes away writes its exception as the document shows it, which a
// reader takes as no exception.
TEST(LanProtocolDocumentTest, TheDocumentedRemovedExceptionIsWhatTheProgramWrites) {
    using database_test::await;
    Vectors v = vectorsFromDocument();
    const WireJson snapshot = WireJson::parse(v["snapshot"].toStdString(), nullptr, false);
    ASSERT_TRUE(snapshot.is_object());
    const WireJson &exception = snapshot["activity_exceptions"][0];
    const WireJson removed = WireJson::parse(v["removed_exception"].toStdString(), nullptr, false);
    ASSERT_TRUE(removed.is_object());

    ReceivingStore store;
    ASSERT_TRUE(
        await(store.applier.applyServerData({{"activity_exceptions", WireJson::array({exception})}})));
    // The removal is made at the documented stamp, so the clock is set to it. The row written must
    // then carry that same updated_at for the comparison of whole rows below to hold.
    auto removedAt = DataTransformer::parseStrictDate(&removed["updated_at"]);
    ASSERT_TRUE(removedAt);
    ManualClock clock(*removedAt);
    ActivitiesRepositoryImpl repository(store.database.activitiesDao(), clock);
    // One exception is read before the removal, so the empty result afterwards is the removal's
    // doing and not that of a row that did not apply to begin with.
    ASSERT_EQ(await(repository.getExceptions())->size(), 1);
    ASSERT_TRUE(
        await(repository.deleteException(QString::fromStdString(exception["id"].get<std::string>()))));
    // The row is still in the store after deleteException: a removal is written as a change to the
    // row, which other devices can then receive, and not by dropping it.
    EXPECT_EQ(store.sent("activity_exceptions", QString::fromStdString(exception["id"].get<std::string>())),
              removed.dump());
    EXPECT_TRUE(await(repository.getExceptions())->isEmpty());

    // The other side of the exchange: a device that receives the documented row must be able to
    // read it, and gets an exception that changes nothing about its occurrence.
    const auto read = DataTransformer::activityExceptionFromJson(removed, clock.now());
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->toEntity());
    EXPECT_TRUE(read->toEntity()->changesNothing());
}

// The bounds and waits the document gives for finding and dialling devices are the program's.
TEST(LanProtocolDocumentTest, TheDocumentedDiscoveryAndDiallingNumbersAreTheProgramsOwn) {
    Vectors v = vectorsFromDocument();
    // Names from the document beside the constants in the code. Counts and milliseconds are both
    // widened to qint64 so that one comparison serves for them.
    const std::pair<const char *, qint64> kNumbers[] = {
        {"discovery.records_per_service", MdnsRecordTable::kMaxRecordsPerService},
        {"discovery.resolutions", MdnsRecordTable::kMaxResolutions},
        {"discovery.following", MdnsRecordTable::kMaxWatching},
        {"dial.addresses_per_attempt", LanSyncService::kAddressesPerAttempt},
        {"dial.other_side_wait_ms", LanSyncService::kOtherSideDialWait.count()},
        {"links.crossed_window_ms", LanSyncService::kCrossedDialWindow.count()},
    };
    for (const auto &[name, number] : kNumbers) {
        SCOPED_TRACE(name);
        // A missing name would read as 0 below and be reported as a wrong number, so its absence
        // is reported on its own.
        ASSERT_TRUE(v.contains(QString::fromLatin1(name)));
        EXPECT_EQ(v[QString::fromLatin1(name)].toLongLong(), number);
    }
}

} // namespace
