#include "app/bloc_providers.h"

#include "app/app_test_support.h"
#include "core/api/auth_service.h"
#include "core/api/sync_coordinator.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/domain/repositories/tags_repository.h"
#include "features/tags/domain/tag_editor_draft.h"
#include "features/tags/domain/tag_lookup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QThreadPool>

#include <functional>

using namespace std::chrono_literals;

namespace {

const QDateTime kMadeAt(QDate(2026, 3, 2), QTime(9, 0));

// Serves the event loop until `done` holds; sockets answer in real time. The limit only guards
// against a hang.
bool serveUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 60s) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (std::chrono::milliseconds(elapsed.elapsed()) > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return true;
}

template <typename T>
T served(QCoro::Task<T> task) {
    std::optional<T> result;
    auto waiter = test_support::awaitInto(std::move(task), result);
    EXPECT_TRUE(serveUntil([&] { return result.has_value(); })) << "task did not finish";
    return result ? std::move(*result) : T();
}

// One program as it starts with LAN sync on: its locator, store and LAN service, and the
// app-wide holders as its screens get them.
struct Program {
    explicit Program(const QString &name) {
        app.platform.preferences.values.insert(QStringLiteral("has_run_before"), true);
        app.platform.secureStore.entries.insert(QStringLiteral("sync_mode"), QStringLiteral("lan"));
        app.platform.secureStore.entries.insert(QStringLiteral("lan_device_name"), name);
        auto start = [this]() -> QCoro::Task<bool> {
            auto running = AppBootstrap::run(app.locator, app.environment());
            co_await running;
            co_return true;
        };
        served(start());
        app.clock.advance(SyncCoordinator::kLanStartDelay);
        // Advertised once it listens; browsing starts a moment later on the clock.
        EXPECT_TRUE(serveUntil([&] { return app.platform.mdns.advertised.has_value(); }));
        app.clock.advance(LanSyncService::kBrowseDelay);
        EXPECT_TRUE(app.platform.mdns.isBrowsing());
        providers = std::make_unique<BlocProviders>(app.locator);
        // The tags page asks for the list as it opens.
        EXPECT_TRUE(serveUntil([&] { return tags().state().status() == TagsStatus::loaded; }));
    }

    LanSyncService &lan() { return app.locator.get<LanSyncService>(); }
    TagsBloc &tags() { return providers->tags(); }
    QString deviceId() { return served(app.locator.get<AuthService>().getDeviceId()); }
    QString publicKey() {
        return served([](LanIdentityService &identity) -> QCoro::Task<QString> {
            auto pair = co_await identity.keyPair();
            co_return QString::fromLatin1(pair.value().publicKey.toBase64());
        }(app.locator.get<LanIdentityService>()));
    }
    void trusts(Program &other) {
        const TrustedDevice device{
            .deviceId = other.deviceId(), .name = QStringLiteral("Other"), .publicKey = other.publicKey()};
        ASSERT_TRUE(served(app.locator.get<TrustedDevicesStore>().add(device)));
    }
    // The other program as the network announces it.
    void sees(Program &other) {
        ASSERT_TRUE(other.app.platform.mdns.advertised);
        MdnsService found = *other.app.platform.mdns.advertised;
        found.addresses = {QStringLiteral("127.0.0.1")};
        app.platform.mdns.play(MdnsFacility::EventKind::resolved, found);
    }
    // The tag as this program's tag list shows it.
    std::optional<Tag> shown(const QString &id) {
        for (const Tag &tag : tags().state().tags())
            if (tag.id() == id) return tag;
        return std::nullopt;
    }
    // The tag as this program's store holds it; none when it is deleted or not there.
    std::optional<Tag> stored(const QString &id) {
        const auto all = served(app.locator.get<TagsRepository>().getTags());
        for (const Tag &tag : all.value())
            if (tag.id() == id) return tag;
        return std::nullopt;
    }

    AppFixture app;
    std::unique_ptr<BlocProviders> providers;
};

class BlocProvidersTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (Program *program : {&a, &b}) {
            auto stopping = program->lan().stop();
            served([](QCoro::Task<> task) -> QCoro::Task<bool> {
                co_await std::move(task);
                co_return true;
            }(std::move(stopping)));
        }
        QThreadPool::globalInstance()->waitForDone();
        test_support::processPendingEvents();
    }

    void pair() {
        a.trusts(b);
        b.trusts(a);
        a.sees(b);
        b.sees(a);
        ASSERT_TRUE(passTimeUntil([&] { return a.lan().peerCount() == 1 && b.lan().peerCount() == 1; }));
    }
    // Lets both programs' timers run (the sync queue's batches, updates, keep-alives) until `done`.
    bool passTimeUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 60s) {
        QElapsedTimer sinceStep;
        sinceStep.start();
        return serveUntil(
            [&] {
                if (done()) return true;
                if (sinceStep.elapsed() >= 20) {
                    a.app.clock.advance(200ms);
                    b.app.clock.advance(200ms);
                    sinceStep.restart();
                }
                return false;
            },
            limit);
    }
    // Once `to` has stored what `from` wrote, its tag list shows it: no restart, no other step.
    void crosses(Program &to, const QString &id,
                 const std::function<bool(const std::optional<Tag> &)> &holds) {
        ASSERT_TRUE(passTimeUntil([&] { return holds(to.stored(id)); }))
            << "the change never reached the store";
        database_test::settle(to.app.locator.get<AppDatabase>());
        EXPECT_TRUE(holds(to.shown(id))) << "stored, but the tag list does not show it";
    }

    Program a{QStringLiteral("Laptop")};
    Program b{QStringLiteral("Desk")};
};

} // namespace

// A tag made, renamed, recoloured and deleted on one program shows on the other's tag list as soon
// as it is stored there, both ways; the lists are those every tag screen reads.
TEST_F(BlocProvidersTest, TheTagListFollowsEveryChangeAPairedDeviceMakes) {
    ASSERT_NO_FATAL_FAILURE(pair());
    struct Direction {
        const char *name;
        Program &from;
        Program &to;
        QString id;
    };
    const Direction directions[] = {{"a_to_b", a, b, QStringLiteral("t-a")},
                                    {"b_to_a", b, a, QStringLiteral("t-b")}};
    for (const Direction &d : directions) {
        SCOPED_TRACE(d.name);
        d.from.tags().add(TagAdded{
            Tag({.id = d.id, .name = QStringLiteral("Errands"), .color = 0xFF6366F1, .createdAt = kMadeAt})});
        crosses(d.to, d.id, [](const std::optional<Tag> &tag) { return tag && tag->name() == u"Errands"; });

        d.from.tags().add(TagUpdated{d.id, {.name = QStringLiteral("Shopping")}});
        crosses(d.to, d.id, [](const std::optional<Tag> &tag) { return tag && tag->name() == u"Shopping"; });

        d.from.tags().add(TagUpdated{d.id, {.color = 0xFF22C55E}});
        crosses(d.to, d.id, [](const std::optional<Tag> &tag) { return tag && tag->color() == 0xFF22C55E; });

        d.from.tags().add(TagDeleted{d.id});
        crosses(d.to, d.id, [](const std::optional<Tag> &tag) { return !tag; });
    }
}

// B's user opened the tag's editor before A's recolour arrived and renames the tag there: the
// rename writes its name onto the tag as stored, so both devices end with the new name in A's
// colour.
TEST_F(BlocProvidersTest, ARenameMadeFromAnEditorOpenedBeforeAPeersRecolourKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(pair());
    const QString id = QStringLiteral("t");
    a.tags().add(
        TagAdded{Tag({.id = id, .name = QStringLiteral("Work"), .color = 0xFF6366F1, .createdAt = kMadeAt})});
    crosses(b, id, [](const std::optional<Tag> &tag) { return tag.has_value(); });
    const std::optional<Tag> opened = b.shown(id);
    ASSERT_TRUE(opened);
    TagEditorDraft editor = TagEditorDraft::forTag(currentTag(b.tags().state(), *opened));

    a.tags().add(TagUpdated{id, {.color = 0xFFEF4444}});
    crosses(b, id, [](const std::optional<Tag> &tag) { return tag && tag->color() == 0xFFEF4444; });

    editor.name = QStringLiteral("Job");
    const auto save = editor.saveEvent(b.app.clock.now(), QString());
    ASSERT_TRUE(save);
    b.tags().add(*save);
    crosses(a, id, [](const std::optional<Tag> &tag) { return tag && tag->name() == u"Job"; });
    for (Program *program : {&a, &b}) {
        const std::optional<Tag> stored = program->stored(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name(), QStringLiteral("Job"));
        EXPECT_EQ(stored->color(), 0xFFEF4444);
        EXPECT_EQ(program->shown(id), stored);
    }
}

// Without a peer: a restored backup and a write that bypasses the holder (another screen's use
// case) show on the list too.
TEST(BlocProvidersStoreTest, TheTagListFollowsARestoredBackupAndAnyOtherWriter) {
    AppFixture app;
    app.initLocator();
    BlocProviders providers(app.locator);
    TagsBloc &tags = providers.tags();
    const auto names = [&] {
        QStringList shown;
        for (const Tag &tag : tags.state().tags())
            shown.append(tag.name());
        return shown;
    };

    const QJsonObject backup{
        {QStringLiteral("version"), 2},
        {QStringLiteral("tags"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("r")},
                                {QStringLiteral("name"), QStringLiteral("Restored")},
                                {QStringLiteral("color"), 255},
                                {QStringLiteral("createdAt"), QStringLiteral("2026-01-01T08:00:00.000")}}}}};
    ASSERT_TRUE(AppFixture::run(app.locator.get<BackupService>().importBytes(
                                    QJsonDocument(backup).toJson(QJsonDocument::Compact)))
                    .success);
    EXPECT_TRUE(database_test::pumpUntil([&] { return names() == QStringList{QStringLiteral("Restored")}; }))
        << names().join(u',').toStdString();

    ASSERT_TRUE(AppFixture::run(app.locator.get<TagsRepository>().updateTag(
        QStringLiteral("r"), {.name = QStringLiteral("Renamed elsewhere")})));
    EXPECT_TRUE(database_test::pumpUntil([&] {
        return names() == QStringList{QStringLiteral("Renamed elsewhere")};
    })) << names().join(u',').toStdString();
}
