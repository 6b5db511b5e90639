#include "features/settings/presentation/pages/sync_settings_page.h"

#include "core/api/sync_node.h"
#include "core/l10n/app_localizations.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "features/settings/presentation/utils/sync_settings_format.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "features/settings/presentation/widgets/sync_settings/sync_device_list.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/toast_content.h"
#include "shared/widgets/ui_scope.h"
#include "stand_in_sync_server.h"
#include "support/color_near.h"
#include "support/fake_mdns_facility.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Fixed rather than taken from the machine, because the tests compare whole English sentences.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Shows `window` offscreen, in English, 700 by 900; the page goes into the widget it gives.
QWidget *showPageWindow(UiScope &window) {
    // Must come before show(): Qt then lays the window out and treats it as visible without
    // putting it on a screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setLocale(kEnglish);
    auto *holder = new QWidget;
    window.setContent(holder);
    window.resize(700, 900);
    window.show();
    return holder;
}

// Runs the event loop on the calling thread until `done` holds. The condition is checked first, so
// one that is already true returns without handling a single event. The timeout counts real time,
// not the manual clocks, and gives false rather than a test failure, so the caller decides whether
// that matters.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout = 30s) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (std::chrono::milliseconds(elapsed.elapsed()) > timeout) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A short pause between rounds keeps the wait from using a whole core while sockets have
        // nothing to deliver.
        QThread::msleep(1);
    }
    return true;
}

// Turns a coroutine into a blocking call: the task writes into `result` while waitFor pumps
// events. If it does not end in time, a failure is recorded and a default-built T comes back, so T
// needs a default constructor and the test goes on. `result` is declared before `waiter`, so it is
// destroyed after it.
template <typename T>
T finish(QCoro::Task<T> task) {
    std::optional<T> result;
    auto waiter = test_support::awaitInto(std::move(task), result);
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result ? std::move(*result) : T();
}
// The same for tasks without a value, where a flag stands for the result.
void finish(QCoro::Task<> task) {
    bool done = false;
    auto waiter = test_support::awaitInto(std::move(task), done);
    EXPECT_TRUE(waitFor([&] { return done; }));
}

// The local data behind a LAN device. It hands out `snapshot` as it stands and drops whatever a
// peer sends, so pairing and sending can be tested without a database.
class NoData final : public LanSnapshotSource {
public:
    QCoro::Task<Json> collectAllLocalData() override { co_return snapshot; }
    // The peer's data is ignored and a default LanApplied is reported, so a received snapshot
    // changes nothing here.
    QCoro::Task<Result<LanApplied>> applyPeerData(Json) override { co_return LanApplied(); }
    // An empty JSON object unless a test fills it; fill it before the devices pair, since that is
    // when the tests expect data to travel.
    Json snapshot = Json::object();
};

// A device on loopback: its own keychain, a discovery table the test fills, and the transport.
struct LanDevice {
    // `clock` is kept by reference and must outlive the device. Inside the initialisers the names
    // in parentheses are the parameters, not the members, so the moves empty the arguments.
    LanDevice(QString id, QString name, ManualClock &clock)
        : id(std::move(id)), name(std::move(name)), clock(clock) {}

    // Starts the service in LAN mode, then moves the manual clock past the browse delay, since no
    // real time passes for it. Devices that share a clock feel this too: starting one also moves
    // time for the other.
    void start() {
        finish(service.start(id, name, SyncMode::lan));
        clock.advance(LanSyncService::kBrowseDelay);
    }
    // Plays the discovery event that announces `other` to this device. It works in one direction,
    // so tests call it on both devices.
    void sees(const LanDevice &other) {
        // The port is read without a check, so `other` must have been started before anyone sees
        // it.
        MdnsService found{.name = other.name,
                          .type = "_tarnel._tcp",
                          .port = *other.transport.port(),
                          .addresses = {QStringLiteral("127.0.0.1")}};
        // The id travels as an attribute beside the display name; pairing later refers to the
        // device by this id.
        found.attributes.insert(QStringLiteral("did"), other.id);
        mdns.play(MdnsFacility::EventKind::resolved, found);
    }

    QString id;
    QString name;
    ManualClock &clock;
    // Members are built in this order and destroyed in reverse. The store comes before the
    // identity and trust objects that refer to it, and the service comes last because it takes
    // references to the rest.
    FakeSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    FakeMdnsFacility mdns;
    PeerDiscoveryService discovery{mdns};
    // Port 0 lets the system pick a free port, so two devices in one process do not compete for
    // the same one, and binding to loopback keeps the traffic on this machine.
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    NoData data;
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
};

// The page of this device over the whole sync client (its server does not answer) and a real LAN
// service beside a second device.
class SyncSettingsPageTest : public ::testing::Test {
protected:
    // The animation clock is global, so it is replaced before the window is built; from then on
    // fades move when a test advances `animations`.
    SyncSettingsPageTest() {
        AnimationClock::set(&animations);
        window.setTheme(AppThemeBuilder::lightTheme());
        holder = showPageWindow(window);
    }
    // The page goes first, while the services it refers to still exist. The global clock pointer
    // is then reset, because it would otherwise point into a destroyed fixture.
    ~SyncSettingsPageTest() override {
        delete page;
        AnimationClock::set(nullptr);
    }

    // Builds a page over the fixture's services and returns once it has loaded. It does not remove
    // an earlier page, so a test that opens twice deletes the old one first. A load that times out
    // is recorded as a failure but does not stop the test.
    SyncSettingsPage *open() {
        page = new SyncSettingsPage({.auth = node.auth,
                                     .coordinator = node.coordinator,
                                     .push = node.webSocket,
                                     .lan = self.service,
                                     .store = node.store,
                                     .clock = clock},
                                    holder);
        // The holder may have no size before its first layout; the window's size of 700 by 900
        // then stands in.
        page->resize(holder->size().isEmpty() ? QSize(700, 900) : holder->size());
        page->show();
        EXPECT_TRUE(waitFor([&] { return page->isLoaded(); }));
        return page;
    }

    // Texts of the toasts now on the window, in entry order. Wrapped lines are joined with spaces
    // so the comparison does not depend on where a line breaks, and entries without toast content,
    // such as dialogs, are skipped.
    QStringList plates() {
        QStringList texts;
        for (OverlayEntry *entry : OverlayHost::of(holder)->entries())
            if (auto *content = entry->findChild<ToastContent *>())
                texts << content->messageLines(2000).join(u' ');
        return texts;
    }
    // The first settings dialog among the overlay entries, or null. A dialog that is closing still
    // counts until its entry is gone, so tests advance `animations` before waiting for null.
    SettingsAlertDialog *alert() {
        for (OverlayEntry *entry : OverlayHost::of(holder)->entries())
            if (auto *dialog = qobject_cast<FadeScaleDialog *>(entry))
                if (auto *content = qobject_cast<SettingsAlertDialog *>(dialog->dialog())) return content;
        return nullptr;
    }
    // Titles of the named device list from top to bottom. A list that is not on the page gives the
    // same empty result as a list without rows, so an emptiness check accepts both.
    QStringList rowTitles(const char *list) {
        QStringList titles;
        if (auto *devices = page->findChild<SyncDeviceList *>(QString::fromLatin1(list)))
            for (const auto &row : devices->rows())
                titles << row.title;
        return titles;
    }
    // Reads the subtitle afresh on each call, since the page may have replaced its rows; a missing
    // row gives an empty string.
    QString subtitleOf(const char *name) {
        QWidget *row = page->findChild<QWidget *>(QString::fromLatin1(name));
        return row ? row->findChild<SettingsText *>(QStringLiteral("rowSubtitle"))->text() : QString();
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    // Separate from `clock`, so finishing a fade does not make a poll due, and a poll tick does
    // not move a fade.
    ManualClock animations;
    SyncNode node{QStringLiteral("http://127.0.0.1:9/api/v1"), QStringLiteral("ws://127.0.0.1:9"), clock};
    LanDevice self{QStringLiteral("self-id"), QStringLiteral("Laptop"), clock};
    LanDevice other{QStringLiteral("other-id"), QStringLiteral("Desk"), clock};
    // Declared after the services, so the window and what it still holds are destroyed before
    // them.
    UiScope window;
    QWidget *holder = nullptr;
    // Becomes null when the page is destroyed, so a test may delete the page itself and the
    // destructor's delete then does nothing.
    QPointer<SyncSettingsPage> page;
};

// Each unit is tried close to its edges. 3599 seconds is still 59 minutes, 5400 seconds is 1 hour
// and not 2, 86399 seconds is 23 hours, and 604799 seconds, one short of a week, is 6 days. Eight
// days before 13 March 2025 is written as 5.3.2025, without leading zeros.
TEST(SyncSettingsFormatTest, AgesAreWholeTruncatedUnitsThenADate) {
    const QDateTime now(QDate(2025, 3, 13), QTime(12, 0));
    struct Case {
        // Negative means a time in the future: -30 puts the time half a minute after `now`, which
        // must still read as "Just now".
        qint64 secondsAgo;
        const char *english;
        const char *russian;
    };
    const Case kCases[] = {
        {-30, "Just now", "Только что"},     {59, "Just now", "Только что"},
        {60, "1 min ago", "1 мин назад"},    {59 * 60 + 59, "59 min ago", "59 мин назад"},
        {90 * 60, "1h ago", "1 ч назад"},    {23 * 3600 + 3599, "23h ago", "23 ч назад"},
        {36 * 3600, "1d ago", "1 дн назад"}, {6 * 86400 + 86399, "6d ago", "6 дн назад"},
        {8 * 86400, "5.3.2025", "5.3.2025"},
    };
    const auto en = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    for (const Case &c : kCases) {
        const QDateTime time = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(SyncSettingsFormat::formatDateTime(time, now, *en), QString::fromUtf8(c.english))
            << c.secondsAgo;
        EXPECT_EQ(SyncSettingsFormat::formatDateTime(time, now, *ru), QString::fromUtf8(c.russian))
            << c.secondsAgo;
    }
}

// Peer lists are compared position by position, while the id and name pairs count as a map, where
// order must not matter.
TEST(SyncSettingsFormatTest, PollComparisonsLookAtIdsNamesAndOrder) {
    const DiscoveredPeer a{.name = QStringLiteral("A"), .deviceId = QStringLiteral("1")};
    const DiscoveredPeer b{.name = QStringLiteral("B"), .deviceId = QStringLiteral("2")};
    // Same id with a new name: the poll has to notice this, or a renamed device would keep its old
    // title.
    DiscoveredPeer renamed = a;
    renamed.name = QStringLiteral("A2");
    EXPECT_TRUE(SyncSettingsFormat::listsEqual({a, b}, {a, b}));
    EXPECT_FALSE(SyncSettingsFormat::listsEqual({a, b}, {b, a}));
    EXPECT_FALSE(SyncSettingsFormat::listsEqual({a}, {renamed}));
    EXPECT_FALSE(SyncSettingsFormat::listsEqual({a}, {a, b}));
    using Names = QList<std::pair<QString, QString>>;
    EXPECT_TRUE(SyncSettingsFormat::mapsEqual(Names{{"1", "A"}, {"2", "B"}}, Names{{"2", "B"}, {"1", "A"}}));
    EXPECT_FALSE(SyncSettingsFormat::mapsEqual(Names{{"1", "A"}}, Names{{"1", "A2"}}));
    // The left pair is present on the right, so a comparison that looked up just the left side's
    // entries would wrongly call these equal.
    EXPECT_FALSE(SyncSettingsFormat::mapsEqual(Names{{"1", "A"}}, Names{{"1", "A"}, {"2", "B"}}));
}

// Runs the same attempt to switch sync on under different modes and sign-in states. Both the page
// and the coordinator must end in the expected state, so a switch that merely looks right is not
// enough.
TEST_F(SyncSettingsPageTest, TheSwitchNeedsAnAccountExceptOnTheLocalNetwork) {
    struct Case {
        const char *name;
        SyncMode mode;
        bool account;
        bool guest;
        const char *subtitle;
        bool enabled;
        // Null means the case does not look at the toasts.
        const char *plate;
    };
    const Case kCases[] = {
        {"cloud, signed out", SyncMode::cloud, false, false, "Login required", false,
         "Log in to enable sync"},
        // A guest has nothing to sync with either.
        {"cloud, guest", SyncMode::cloud, false, true, "Login required", false, "Log in to enable sync"},
        {"hybrid, guest", SyncMode::hybrid, false, true, "Login required", false, "Log in to enable sync"},
        {"lan, signed out", SyncMode::lan, false, false, "Automatic data sync", true, nullptr},
        {"cloud, account", SyncMode::cloud, true, false, "Automatic data sync", true, nullptr},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // The old page goes before the store and coordinator are reset, so it cannot react to the
        // changes and the next page loads from the new state.
        delete page;
        // Without this a token or guest flag from one case would carry over into the next.
        node.store.entries.clear();
        if (c.account) node.store.entries.insert(QStringLiteral("access_token"), QStringLiteral("t"));
        if (c.guest) node.store.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        // Starts from off, so an enabled switch afterwards can come from toggleSync alone.
        finish(node.coordinator.setSyncEnabled(false));
        finish(node.coordinator.setSyncMode(c.mode));
        // Toasts live on the window, not on the page, so they outlast it; one left from an earlier
        // case could satisfy the check below.
        for (OverlayEntry *entry : OverlayHost::of(holder)->entries())
            OverlayHost::of(holder)->remove(entry);
        open();
        EXPECT_EQ(subtitleOf("syncRow"), QString::fromUtf8(c.subtitle));
        finish(page->toggleSync(true));
        EXPECT_EQ(page->isSyncEnabled(), c.enabled);
        EXPECT_EQ(node.coordinator.isSyncEnabled(), c.enabled);
        if (c.plate) {
            EXPECT_TRUE(plates().contains(QString::fromUtf8(c.plate))) << plates().join(u'|').toStdString();
        }
    }
}

// Stored "on" from an earlier account, now a guest: nothing can sync in cloud mode, so the switch
// does not claim it does; on the local network it does run.
TEST_F(SyncSettingsPageTest, TheSwitchShowsSyncOnOnlyWhereItCanRun) {
    node.store.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
    // Set on the coordinator directly, because the page's own switch refuses this for a guest in
    // cloud mode.
    finish(node.coordinator.setSyncEnabled(true));
    // The stored flag stays on for both rounds; the mode alone decides what the switch shows.
    for (const auto &[mode, shownOn] : {std::pair{SyncMode::cloud, false}, std::pair{SyncMode::lan, true}}) {
        delete page;
        finish(node.coordinator.setSyncMode(mode));
        open();
        auto *toggle = page->findChild<AppSwitch *>(QStringLiteral("syncSwitch"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->value(), shownOn) << int(mode);
    }
}

// Covers two promises: polls that find no change leave the widgets alone, and a deleted page
// leaves no callback behind that could reach into it.
TEST_F(SyncSettingsPageTest, AQuietPollRebuildsNothingAndTheCallbacksLeaveWithThePage) {
    self.start();
    open();
    // Taken after loading, so the builds made while opening are not counted against the polls.
    const int rebuilds = page->rebuildCount();
    for (int tick = 0; tick < 3; ++tick) {
        // Moves time by exactly one interval, so three rounds make three polls due; the event pass
        // afterwards lets their work run.
        clock.advance(SyncSettingsPage::kPollInterval);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(page->rebuildCount(), rebuilds);
    // Shows the callbacks were set at all, without which the checks after the delete would prove
    // nothing.
    EXPECT_TRUE(node.coordinator.onSyncStart);
    EXPECT_TRUE(self.service.onPeersChanged);

    delete page;
    EXPECT_FALSE(node.coordinator.onSyncStart);
    EXPECT_FALSE(node.coordinator.onSyncComplete);
    EXPECT_FALSE(node.coordinator.onSyncError);
    EXPECT_FALSE(self.service.onPeerCountChanged);
    EXPECT_FALSE(self.service.onPeersChanged);
    // The poll stopped with it: a later tick finds nothing to run.
    clock.advance(SyncSettingsPage::kPollInterval);
}

// Walks through the code dialog twice, with the other device driven through its service instead of
// a page. Trust must appear after both users agree and at no earlier point.
TEST_F(SyncSettingsPageTest, PairingByTheCodeTrustsOnlyOnAMatch) {
    self.start();
    other.start();
    finish(node.coordinator.setSyncMode(SyncMode::lan));
    open();
    // Done after both devices have started, since each announcement carries the other's listening
    // port.
    self.sees(other);
    other.sees(self);
    ASSERT_TRUE(waitFor([&] { return rowTitles("foundList") == QStringList{"Desk"}; }));

    // The mismatch goes first because it must leave "Desk" unpaired; after a match the device is
    // no longer offered.
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "match" : "no match");
        // Clears the toasts and any dialog of the previous round, so alert() and plates() speak
        // about this one.
        for (OverlayEntry *entry : OverlayHost::of(holder)->entries())
            OverlayHost::of(holder)->remove(entry);
        DiscoveredPeer peer{.name = QStringLiteral("Desk"), .deviceId = other.id};
        std::optional<bool> done;
        bool finished = false;
        // Left pending rather than finished, because the task ends after the dialog is answered
        // further down.
        auto pairing = test_support::awaitInto(page->pairWithPeer(peer), finished);
        ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
        EXPECT_TRUE(plates().contains(QStringLiteral("Connecting for pairing…")));
        // The other device shows the same code for the same session.
        const std::optional<LanPairing> there = finish(other.service.startPairing(self.id));
        ASSERT_TRUE(there);
        SettingsAlertDialog *dialog = alert();
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("pairingCode"))->text(), there->sas);
        EXPECT_EQ(dialog->findChild<SettingsText *>(QStringLiteral("codePrompt"))->text(),
                  QStringLiteral("Make sure device \"Desk\" shows the same code:"));
        ASSERT_EQ(dialog->buttons().size(), 2);
        // Button 0 rejects the code and button 1 accepts it.
        dialog->buttons()[match ? 1 : 0]->click();
        if (match) {
            // Nothing is paired until the other device's user confirms too.
            EXPECT_EQ(dialog->findChild<SettingsText *>(QStringLiteral("codePrompt"))->text(),
                      QStringLiteral("Waiting for \"Desk\" to confirm the code…"));
            ASSERT_EQ(dialog->buttons().size(), 1);
            EXPECT_EQ(dialog->buttons().front()->text(), QStringLiteral("Cancel"));
            // The dialog takes its new size: the whole of it, "Cancel" too, on its surface.
            auto *surface = qobject_cast<FadeScaleDialog *>(dialog->parentWidget());
            ASSERT_NE(surface, nullptr);
            // The surface takes the new size after the dialog's content changes, so this is waited
            // for instead of checked at once.
            EXPECT_TRUE(waitFor([&] {
                return dialog->geometry() == surface->dialogRect() &&
                       dialog->rect().contains(dialog->buttons().front()->geometry());
            })) << dialog->width()
                << " wide on a surface of " << surface->dialogRect().width();
            // One confirmation must not end the task; the other device's confirmation below does.
            EXPECT_FALSE(finished);
            EXPECT_TRUE(rowTitles("pairedList").isEmpty());
            EXPECT_TRUE(finish(other.service.confirmPairing(*there)));
        }
        ASSERT_TRUE(waitFor([&] { return finished; }));
        if (match) {
            EXPECT_TRUE(plates().contains(QStringLiteral("Device paired")));
            ASSERT_EQ(page->trustedDevices().size(), 1);
            EXPECT_EQ(page->trustedDevices().first().deviceId, other.id);
            EXPECT_EQ(rowTitles("pairedList"), QStringList{"Desk"});
            EXPECT_TRUE(rowTitles("foundList").isEmpty()) << "a trusted device is not offered again";
            EXPECT_NE(page->findChild<SettingsText *>(QStringLiteral("noNewDevices")), nullptr);
        } else {
            EXPECT_TRUE(page->trustedDevices().isEmpty());
            // Asks the service as well, since an empty list on the page would not show that
            // nothing was stored.
            EXPECT_TRUE(finish(self.service.trustedDevices()).isEmpty());
            // Compares the whole list, so an extra toast of any wording fails the test.
            EXPECT_EQ(plates(), QStringList{"Connecting for pairing…"}) << "no match shows no plate";
        }
        (void)done;
    }

    // Unpairing asks nothing: one click on the row's glyph.
    auto *paired = page->findChild<SyncDeviceList *>(QStringLiteral("pairedList"));
    ASSERT_NE(paired, nullptr);
    // The glyph is found by its rectangle inside the list widget, so the click goes to the list at
    // that point.
    QTest::mouseClick(paired, Qt::LeftButton, {}, paired->actionRect(0).center().toPoint());
    ASSERT_TRUE(waitFor([&] { return page->trustedDevices().isEmpty(); }));
    EXPECT_EQ(rowTitles("foundList"), QStringList{"Desk"});
}

// The user who confirmed is told when the other device's user refuses, and sees nothing paired;
// closing the code dialog here tells the other device, whose user confirmed first.
TEST_F(SyncSettingsPageTest, ARefusalLeavesNeitherDevicePairedAndTellsTheOneWhoConfirmed) {
    self.start();
    other.start();
    finish(node.coordinator.setSyncMode(SyncMode::lan));
    open();
    self.sees(other);
    other.sees(self);
    ASSERT_TRUE(waitFor([&] { return rowTitles("foundList") == QStringList{"Desk"}; }));
    const DiscoveredPeer peer{.name = QStringLiteral("Desk"), .deviceId = other.id};
    // Removes every overlay entry, dialogs included, so it is called once the code dialog has
    // closed.
    const auto clearPlates = [&] {
        for (OverlayEntry *entry : OverlayHost::of(holder)->entries())
            OverlayHost::of(holder)->remove(entry);
    };

    // "Match" here, "Don't match" there.
    bool finished = false;
    auto pairing = test_support::awaitInto(page->pairWithPeer(peer), finished);
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    std::optional<LanPairing> there = finish(other.service.startPairing(self.id));
    ASSERT_TRUE(there);
    // Accepts here first, so the refusal that follows reaches a device that is already waiting.
    alert()->buttons()[1]->click();
    finish(other.service.refusePairing(*there));
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(plates().contains(QStringLiteral("Pairing was declined on \"Desk\"")))
        << plates().join(u'|').toStdString();
    EXPECT_FALSE(plates().contains(QStringLiteral("Device paired")));
    EXPECT_TRUE(rowTitles("pairedList").isEmpty());
    EXPECT_EQ(rowTitles("foundList"), QStringList{"Desk"});
    EXPECT_TRUE(finish(self.service.trustedDevices()).isEmpty());
    // The dialog fades out on the manual animation clock and would stay on the window if that
    // clock stood still.
    animations.advance(400ms);
    EXPECT_TRUE(waitFor([&] { return alert() == nullptr; })) << "the code dialog closed";

    // "Match" there first, then the code dialog here closed with Escape.
    clearPlates();
    // Still true from the first round; left so, the wait below would count this pairing as ended
    // too early.
    finished = false;
    auto again = test_support::awaitInto(page->pairWithPeer(peer), finished);
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    there = finish(other.service.startPairing(self.id));
    ASSERT_TRUE(there);
    std::optional<PairingOutcome> thereEnded;
    // Begins listening before the confirmation, so the outcome is observed however soon the
    // refusal arrives.
    auto settling = test_support::awaitInto(other.service.pairingSettled(*there), thereEnded);
    EXPECT_TRUE(finish(other.service.confirmPairing(*there)));
    QTest::keyClick(alert(), Qt::Key_Escape);
    animations.advance(400ms);
    // Waits for both sides: the page's own task here and the settled pairing on the other device.
    ASSERT_TRUE(waitFor([&] { return finished && thereEnded.has_value(); }));
    EXPECT_EQ(*thereEnded, PairingOutcome::refused);
    EXPECT_TRUE(finish(other.service.trustedDevices()).isEmpty());
    EXPECT_EQ(other.service.peerCount(), 0);
    // The toasts were cleared before this round, so the connecting message must be the single one
    // left.
    EXPECT_EQ(plates(), QStringList{"Connecting for pairing…"}) << "closing the dialog shows no plate here";
    EXPECT_TRUE(rowTitles("pairedList").isEmpty());

    // The page goes while its code dialog stays on the window: closing the dialog still refuses.
    finished = false;
    auto orphaned = test_support::awaitInto(page->pairWithPeer(peer), finished);
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    there = finish(other.service.startPairing(self.id));
    ASSERT_TRUE(there);
    // Holds `refused` from the round before; without the reset the wait would end at once and
    // prove nothing.
    thereEnded.reset();
    auto settlingAgain = test_support::awaitInto(other.service.pairingSettled(*there), thereEnded);
    EXPECT_TRUE(finish(other.service.confirmPairing(*there)));
    // alert() searches the window's overlay and not the page, so the dialog can still be found and
    // closed after this.
    delete page;
    QTest::keyClick(alert(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return thereEnded.has_value(); }));
    EXPECT_EQ(*thereEnded, PairingOutcome::refused);
    EXPECT_TRUE(finish(other.service.trustedDevices()).isEmpty());
}

// Unpaired on the other device: this page stops listing it as paired and online, and offers it
// for pairing again.
TEST_F(SyncSettingsPageTest, AnUnpairingOnTheOtherDeviceTakesItOffThePairedList) {
    self.start();
    other.start();
    finish(node.coordinator.setSyncMode(SyncMode::lan));
    self.sees(other);
    other.sees(self);
    // Paired through the two services before any page exists, so no dialog takes part. Both sides
    // open the session before either confirms it.
    const std::optional<LanPairing> here = finish(self.service.startPairing(other.id));
    const std::optional<LanPairing> there = finish(other.service.startPairing(self.id));
    ASSERT_TRUE(here && there);
    EXPECT_TRUE(finish(self.service.confirmPairing(*here)));
    EXPECT_TRUE(finish(other.service.confirmPairing(*there)));
    open();
    ASSERT_TRUE(waitFor([&] { return rowTitles("pairedList") == QStringList{"Desk"}; }));
    // The check for 0 peers at the end says something only if the count had reached 1 first.
    ASSERT_TRUE(waitFor([&] { return self.service.peerCount() == 1; }));
    EXPECT_TRUE(rowTitles("foundList").isEmpty());

    // Revoked on the other device, so this one has to learn of it over the network and the page
    // has to follow without a click.
    finish(other.service.revokeDevice(self.id));
    ASSERT_TRUE(waitFor([&] { return rowTitles("pairedList").isEmpty(); }));
    EXPECT_EQ(rowTitles("foundList"), QStringList{"Desk"});
    EXPECT_EQ(self.service.peerCount(), 0);
}

// The page body is 33 × 1024 × 1024 = 34,603,008 characters. The error must name the page by its
// title, and must change language along with the window.
TEST_F(SyncSettingsPageTest, APageTooLargeForPairedDevicesIsNamedInEitherLanguage) {
    // Over what one sealed message may carry, so it is left out and everything else goes.
    self.data.snapshot = {{"knowledge", Json::array({{{"id", "album"},
                                                      {"title", "Holiday album"},
                                                      {"content", std::string(33 * 1024 * 1024, 'x')}}})}};
    self.start();
    other.start();
    finish(node.coordinator.setSyncMode(SyncMode::lan));
    open();
    self.sees(other);
    other.sees(self);
    const auto onOther = finish(other.service.startPairing(self.id));
    const auto onSelf = finish(self.service.startPairing(other.id));
    ASSERT_TRUE(onOther && onSelf);
    EXPECT_TRUE(finish(self.service.confirmPairing(*onSelf)));
    EXPECT_TRUE(finish(other.service.confirmPairing(*onOther)));
    // Looks the line up on each call because the page may rebuild it; no line reads as an empty
    // text.
    const auto lanError = [&] {
        auto *line = page->findChild<SettingsText *>(QStringLiteral("lanError"));
        return line ? line->text() : QString();
    };
    ASSERT_TRUE(waitFor([&] { return !lanError().isEmpty(); }));
    EXPECT_EQ(lanError(), QStringLiteral("Page «Holiday album» is too large to send to paired devices"));
    // Switched while the error is showing: the sentence is worded again in Russian, and the title,
    // being the user's own text, stays as it is.
    window.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // Waits for the first Russian word, as the new text may arrive a little later, and then the
    // whole sentence is compared.
    ASSERT_TRUE(waitFor([&] { return lanError().startsWith(u"Страница"); }));
    EXPECT_EQ(
        lanError(),
        QStringLiteral("Страница «Holiday album» слишком велика для отправки на сопряжённые устройства"));
}

TEST_F(SyncSettingsPageTest, TheDeviceNameIsTrimmedAndCappedAndLogoutShowsItCleared) {
    // A stored token makes the page treat the user as signed in, which gives the logout at the end
    // something to clear.
    node.store.entries.insert(QStringLiteral("access_token"), QStringLiteral("t"));
    finish(node.coordinator.setSyncMode(SyncMode::lan));
    open();
    EXPECT_EQ(subtitleOf("deviceNameRow"), u"Not set");

    // Plays one round of the name dialog: opens it, types, presses the last button, waits for the
    // save to end and lets the dialog fade out, so the next round does not find the old one.
    const auto answer = [&](const QString &typed) {
        bool finished = false;
        auto saving = test_support::awaitInto(page->saveDeviceName(), finished);
        EXPECT_TRUE(waitFor([&] { return alert() != nullptr; }));
        auto *editor = alert()->findChild<QLineEdit *>(QStringLiteral("deviceNameEditor"));
        // Raises the editor's own limit so the long text is not cut while being set; the cap under
        // test is then the one applied on saving.
        editor->setMaxLength(1000);
        editor->setText(typed);
        alert()->buttons().last()->click();
        EXPECT_TRUE(waitFor([&] { return finished; }));
        animations.advance(400ms);
        waitFor([&] { return alert() == nullptr; });
    };
    // Trimming leaves nothing, so no name may be shown or stored.
    answer(QStringLiteral("   "));
    EXPECT_EQ(page->deviceName(), QString());
    EXPECT_FALSE(node.store.entries.contains(QStringLiteral("lan_device_name")));

    // 74 characters go in: the four spaces are trimmed, leaving 70, and the cap cuts that to 64.
    answer(QStringLiteral("  ") + QString(70, u'x') + QStringLiteral("  "));
    EXPECT_EQ(page->deviceName(), QString(64, u'x'));
    EXPECT_EQ(node.store.entries.value(QStringLiteral("lan_device_name")), QString(64, u'x'));

    finish(page->logout());
    EXPECT_EQ(subtitleOf("deviceNameRow"), u"Not set") << "logout cleared the stored name";
    EXPECT_FALSE(page->isSyncEnabled());
    EXPECT_TRUE(plates().contains(QStringLiteral("You have been logged out")));
}

// A name the keychain refuses is not shown as saved: the page says so in its language, keeps
// showing the stored name and leaves LAN sync running under it. A stored name restarts LAN sync
// under the new one.
TEST_F(SyncSettingsPageTest, ANameTheKeychainRefusesIsNotShownAsSavedNorRestartsLanSync) {
    struct Case {
        const char *name;
        QLocale locale;
        bool refused;
        QString plate;
        QString shown;
    };
    const Case kCases[] = {
        {"refused, English", kEnglish, true, QStringLiteral("Failed to save the device name"),
         QStringLiteral("Laptop")},
        {"refused, Russian", QLocale(QLocale::Russian, QLocale::Russia), true,
         QStringLiteral("Не удалось сохранить имя устройства"), QStringLiteral("Laptop")},
        {"stored", kEnglish, false, QString(), QStringLiteral("Desk 2")},
    };
    const QString key = QStringLiteral("lan_device_name");
    finish(node.coordinator.setSyncMode(SyncMode::lan));
    finish(node.coordinator.setSyncEnabled(true));
    // Started once for all cases. The refused saves leave it running, and the successful one stops
    // it, so that case has to stay last or the isRunning() check after opening would fail.
    self.start();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        delete page;
        for (OverlayEntry *entry : OverlayHost::of(holder)->entries())
            OverlayHost::of(holder)->remove(entry);
        // Put straight into the map and not through a write, so each case begins with the same
        // stored name whatever the refusal flag says.
        node.store.entries.insert(key, QStringLiteral("Laptop"));
        node.store.refusingWrites = c.refused;
        window.setLocale(c.locale);
        // Here the coordinator drives a LAN stand-in of its own, beside the service the page
        // stops: stopped, as the page's stop leaves it, it shows whether a start followed.
        node.lan.running = false;
        // The counter runs on through all cases, so the difference is what belongs to this one.
        const int startsBefore = node.lan.starts;
        open();
        ASSERT_TRUE(self.service.isRunning());

        bool finished = false;
        auto saving = test_support::awaitInto(page->saveDeviceName(), finished);
        ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
        alert()
            ->findChild<QLineEdit *>(QStringLiteral("deviceNameEditor"))
            ->setText(QStringLiteral("Desk 2"));
        alert()->buttons().last()->click();
        ASSERT_TRUE(waitFor([&] { return finished; }));

        EXPECT_EQ(plates().contains(c.plate), c.refused) << plates().join(u'|').toStdString();
        EXPECT_EQ(subtitleOf("deviceNameRow"), c.shown);
        EXPECT_EQ(node.store.entries.value(key), c.shown);
        // The page stops this device's LAN sync and the coordinator starts it again.
        EXPECT_EQ(self.service.isRunning(), c.refused);
        // A refused name must cause no start at all, and a stored one exactly one.
        EXPECT_EQ(node.lan.starts - startsBefore, c.refused ? 0 : 1);
        if (!c.refused) {
            EXPECT_EQ(node.lan.lastName, c.shown);
        }
    }
}

} // namespace

namespace {

// The signed-in account against the stand-in server: its row, then logout.
TEST(SyncSettingsPageAccountTest, TheAccountRowShowsThePlainProfileUntilLogout) {
    // This test has no hand-driven animation clock, so the global pointer is cleared in case
    // another test left one.
    AnimationClock::set(nullptr);
    // Declared before the server so the folder with its database is removed after the server is
    // gone.
    QTemporaryDir serverDir;
    StandInSyncServer::Options options;
    options.databasePath = serverDir.filePath(QStringLiteral("server.sqlite"));
    StandInSyncServer server(options);
    ASSERT_TRUE(server.start());
    ManualClock clock;
    SyncNode node(server.apiBase(), server.pushEndpoint(), clock);
    // The name contains markup on purpose: the row must show the tags as plain characters instead
    // of italic text.
    ASSERT_TRUE(finish(node.auth.registerAccount(
        QStringLiteral("ada@example.org"), QStringLiteral("<i>ada</i>"), QStringLiteral("correct horse"))));
    LanDevice lan(QStringLiteral("self-id"), QStringLiteral("Laptop"), clock);
    UiScope window;
    QWidget *holder = showPageWindow(window);
    auto *page = new SyncSettingsPage({.auth = node.auth,
                                       .coordinator = node.coordinator,
                                       .push = node.webSocket,
                                       .lan = lan.service,
                                       .store = node.store,
                                       .clock = clock},
                                      holder);
    page->resize(700, 900);
    page->show();
    ASSERT_TRUE(waitFor([&] { return page->isLoaded(); }));
    QWidget *row = page->findChild<QWidget *>(QStringLiteral("accountRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<SettingsText *>(QStringLiteral("rowTitle"))->text(), u"<i>ada</i>");
    EXPECT_EQ(row->findChild<SettingsText *>(QStringLiteral("rowSubtitle"))->text(), u"ada@example.org");
    // The avatar takes the first character of the name, which here is the opening bracket.
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("avatar"))->accessibleName(), u"<");

    finish(page->logout());
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("accountRow")), nullptr);
    EXPECT_FALSE(page->hasAccount());
    EXPECT_FALSE(node.store.entries.contains(QStringLiteral("access_token")));
    // Deleted before the node and clock it refers to, both of which are locals of this test.
    delete page;
    // A run may still be under way after logout; waiting here keeps the node from being destroyed
    // in the middle of it.
    waitFor([&] { return !node.coordinator.isSyncing(); });
}

} // namespace

namespace {

// The page over a whole sync client against the stand-in server, in the light look.
class SyncSettingsPageCloudErrorTest : public ::testing::Test {
protected:
    // Starts the server but no client, since the client's answer limits differ between tests and
    // are passed to signIn.
    SyncSettingsPageCloudErrorTest() {
        AnimationClock::set(nullptr);
        StandInSyncServer::Options options;
        options.databasePath = serverDir.filePath(QStringLiteral("server.sqlite"));
        server = std::make_unique<StandInSyncServer>(options);
        EXPECT_TRUE(server->start());
        window.setTheme(AppThemeBuilder::lightTheme());
        holder = showPageWindow(window);
    }
    // The page goes first, then a run in progress may end before the node is destroyed. The node
    // is null if a test never signed in.
    ~SyncSettingsPageCloudErrorTest() override {
        delete page;
        if (node) waitFor([&] { return !node->coordinator.isSyncing(); });
    }

    // Builds the client with the given limits and registers an account on the server. It must come
    // before open() and sync(), which both use `node` unchecked. A failed ASSERT leaves this
    // method, not the calling test.
    void signIn(ApiHttpClient::AnswerLimits limits) {
        node =
            std::make_unique<SyncNode>(server->apiBase(), server->pushEndpoint(), clock, QString(), limits);
        ASSERT_TRUE(finish(node->auth.registerAccount(
            QStringLiteral("ada@example.org"), QStringLiteral("Ada"), QStringLiteral("correct horse"))));
    }
    void open() {
        page = new SyncSettingsPage({.auth = node->auth,
                                     .coordinator = node->coordinator,
                                     .push = node->webSocket,
                                     .lan = lan.service,
                                     .store = node->store,
                                     .clock = clock},
                                    holder);
        page->resize(700, 900);
        page->show();
        ASSERT_TRUE(waitFor([&] { return page->isLoaded(); }));
    }
    // Returns when the whole run has ended, successful or not, so tests can look at the result
    // straight away.
    void sync() { finish(node->coordinator.syncAll(true)); }
    // Gives the error line on show, or null. Visibility is asked relative to the page, so it does
    // not depend on the windows above it.
    SettingsText *errorLine() const {
        // Rebuilt content goes later, so only the line that is shown counts.
        for (auto *line : page->findChildren<SettingsText *>(QStringLiteral("cloudError")))
            if (line->isVisibleTo(page)) return line;
        return nullptr;
    }
    // Pixels of the line, as painted on the page, that are in the error colour.
    int errorPixelsOfLine() {
        SettingsText *line = errorLine();
        if (!line) return 0;
        // The image is in device pixels, while the line's rectangle is in the page's own units,
        // hence the scaling when a pixel is read.
        const QImage shot = page->grab().toImage();
        const QRect area(line->mapTo(page, QPoint(0, 0)), line->size());
        const QColor error = AppThemeBuilder::lightTheme().errorColor;
        int count = 0;
        // Both ends are included because QRect's bottom() and right() name the last row and column
        // inside. With a pixel ratio of 2 the point (10, 5) reads image pixel (20, 10), so one
        // sample is taken per logical point. The tolerance of 24 lets slightly blended text pixels
        // count.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (near(shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()), error, 24)) ++count;
        return count;
    }

    // Declared before the server, so the folder outlives the process that keeps its database
    // there.
    QTemporaryDir serverDir;
    std::unique_ptr<StandInSyncServer> server;
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    LanDevice lan{QStringLiteral("self-id"), QStringLiteral("Laptop"), clock};
    std::unique_ptr<SyncNode> node;
    UiScope window;
    QWidget *holder = nullptr;
    QPointer<SyncSettingsPage> page;
};

// An answer over the client's cap (here a tiny one) fails the run; the page opened afterwards shows
// why, in the error colour.
TEST_F(SyncSettingsPageCloudErrorTest, AnAnswerOverTheCapIsShownWhenThePageOpensLater) {
    // Lowers the limit for sync answers alone; registration runs under the defaults and can
    // succeed.
    signIn({.sync = 32});
    // The run fails before any page exists, so the page cannot learn of it from a callback and has
    // to read the coordinator's last error on opening.
    sync();
    ASSERT_EQ(node->coordinator.lastError(),
              QStringLiteral("Sync error: Response too large (over 32 bytes)"));
    open();
    ASSERT_NE(errorLine(), nullptr);
    EXPECT_EQ(errorLine()->text(), QStringLiteral("Sync error: Response too large (over 32 bytes)"));
    // A modest count is enough to show the text is painted in the error colour, without tying the
    // test to exact glyph shapes.
    EXPECT_GT(errorPixelsOfLine(), 20);
}

TEST_F(SyncSettingsPageCloudErrorTest, AFailedRunStaysShownUntilARunSucceeds) {
    signIn({});
    open();
    // No failure yet, so the line must be absent; it would otherwise be unclear what the failed
    // run added.
    EXPECT_EQ(errorLine(), nullptr);
    // One request is answered with status 500, so the first run fails and the second finds the
    // server working again.
    server->failNextRequests(1, 500, "database on fire");
    sync();
    ASSERT_NE(errorLine(), nullptr);
    EXPECT_EQ(errorLine()->text(), QStringLiteral("Sync error [500]: database on fire"));
    EXPECT_GT(errorPixelsOfLine(), 20);
    // The same message must also appear as a toast, which may arrive after the line does.
    EXPECT_TRUE(waitFor([&] {
        for (OverlayEntry *entry : OverlayHost::of(holder)->entries())
            if (auto *content = entry->findChild<ToastContent *>())
                if (content->messageLines(2000).join(u' ') == u"Sync error [500]: database on fire")
                    return true;
        return false;
    }));
    // A successful run removes the line from the open page and clears the stored error, so a page
    // opened later would not show it either.
    sync();
    EXPECT_EQ(errorLine(), nullptr);
    EXPECT_FALSE(node->coordinator.lastError());
}

} // namespace
