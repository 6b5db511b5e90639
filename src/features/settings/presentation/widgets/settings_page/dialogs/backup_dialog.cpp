/*
 * Runs export, import and a full reset as coroutines, and opens the sheet and the alert that start
 * them. The sheet closes itself before its action runs, while the alert can stay open during an
 * export. Each coroutine awaits its service, then checks that the context widget still exists
 * before it shows a snackbar on it. The services travel as raw pointers in a copied struct, so
 * they have to outlive a running operation.
 */
#include "features/settings/presentation/widgets/settings_page/dialogs/backup_dialog.h"

#include "core/api/auth_service.h"
#include "core/api/sync_coordinator.h"
#include "core/services/backup/backup_service.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/mobile_sheet_shell.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/snackbar_utils.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr AppIcon kUploadIcon = AppIcon::symbol(0xE9FC);
constexpr AppIcon kDownloadIcon = AppIcon::symbol(0xF090);

// Texts are looked up from the widget's current locale, so a message shown after a long wait uses
// the language set by then.
std::shared_ptr<const AppLocalizations> textsFor(const QWidget *context) {
    return AppLocalizationsX::l10n(context->locale());
}

// The sheet's content: the bold title and the two rows, never wider than 600.
class BackupSheet final : public KitWidget {
public:
    // Takes the two actions as callbacks, so the sheet knows nothing about services or about how
    // it gets closed. The empty trailing widget in each row takes the place of the chevron a tile
    // would otherwise draw.
    BackupSheet(std::function<void()> onExport, std::function<void()> onImport) {
        setObjectName(QStringLiteral("backupSheet"));
        const auto text = l10n();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(ipx(8), ipx(4), ipx(8), ipx(16));
        auto *title = new SettingsText(text->settingsBackup(), SettingsText::Role::title);
        title->setWeight(700);
        title->setContentsMargins(ipx(16), 0, 0, ipx(8));
        column->addWidget(title);
        auto *exportRow = new SettingsTile({.icon = kUploadIcon,
                                            .title = text->settingsExportData(),
                                            .subtitle = text->settingsExportSubtitle(),
                                            .onTap = std::move(onExport),
                                            .trailing = new QWidget});
        exportRow->setObjectName(QStringLiteral("exportRow"));
        auto *importRow = new SettingsTile({.icon = kDownloadIcon,
                                            .title = text->settingsImportData(),
                                            .subtitle = text->settingsImportSubtitle(),
                                            .onTap = std::move(onImport),
                                            .trailing = new QWidget});
        importRow->setObjectName(QStringLiteral("importRow"));
        column->addWidget(exportRow);
        column->addWidget(importRow);
        setMaximumWidth(ipx(600));
    }
};

} // namespace

// The row callbacks need a way to close the sheet, but the sheet exists only after its content is
// built. They therefore share a function object that is empty at first and filled in once the
// sheet has been created.
void BackupDialog::show(QWidget *context, Services services) {
    QPointer<QWidget> owner(context);
    auto closeThen = std::make_shared<std::function<void()>>();
    auto *content = new BackupSheet(
        [closeThen, owner, services] {
            (*closeThen)();
            // The owner is tested after closing, since the section may have gone while the sheet
            // was open. The returned task is dropped on purpose: a QCoro task starts at once and
            // runs on without its handle.
            if (owner) exportData(owner, services);
        },
        [closeThen, owner, services] {
            (*closeThen)();
            if (owner) importData(owner, services);
        });
    ModalBottomSheet *sheet =
        NavigatorTransitions::showModalBottomSheet(context, new MobileSheetShell(content));
    *closeThen = [sheet = QPointer<ModalBottomSheet>(sheet)] {
        // The pointer is tracked because the sheet can already be destroyed when a row asks for
        // the close.
        if (sheet) sheet->close();
    };
}

void BackupDialog::showClearDataDialog(QWidget *context, Services services) {
    const auto text = textsFor(context);
    QPointer<QWidget> owner(context);
    // Cancel has no run function, so it only closes the alert. The reset does not set keepsOpen,
    // so the alert is asked to close before the reset starts, and the messages appear on the
    // section.
    SettingsAlertDialog::show(context, text->settingsDeleteAll(), text->settingsDeleteWarning(),
                              {
                                  {.label = text->cancel()},
                                  {.label = text->settingsExportData(),
                                   .run =
                                       [owner, services] {
                                           if (owner) exportData(owner, services);
                                       },
                                   .keepsOpen = true},
                                  {.label = text->settingsDeleteEverything(),
                                   .run =
                                       [owner, services] {
                                           if (owner) performReset(owner, services);
                                       },
                                   .destructive = true},
                              });
}

// Ends quietly when there is no backup service. The outcome has three cases: success, a failure
// with a reason, or neither, which means the user cancelled.
QCoro::Task<> BackupDialog::exportData(QWidget *context, Services services) {
    if (!services.backup) co_return;
    QPointer<QWidget> owner(context);
    auto exporting = services.backup->exportBackup();
    const BackupResult result = co_await std::move(exporting);
    // The widget can be destroyed while the coroutine is suspended, so the raw context pointer
    // must not be used after the await; the tracked owner replaces it.
    if (!owner) co_return;
    const auto text = textsFor(owner);
    // With a file path the message is the saved text followed directly by that path; without one,
    // a general exported text is shown.
    if (result.success) {
        SnackbarUtils::showSuccess(owner, result.filePath ? text->settingsDataSaved() + *result.filePath
                                                          : text->settingsDataExported());
    } else if (result.failure) {
        SnackbarUtils::showError(owner, text->settingsErrorPrefix() + *result.failure);
    }
    // A cancelled save dialog says nothing: the user chose it.
}

// Follows the same steps as exportData(), except that a result with neither success nor failure is
// reported as a cancelled import.
QCoro::Task<> BackupDialog::importData(QWidget *context, Services services) {
    if (!services.backup) co_return;
    QPointer<QWidget> owner(context);
    auto importing = services.backup->importBackup();
    const BackupResult result = co_await std::move(importing);
    if (!owner) co_return;
    const auto text = textsFor(owner);
    if (result.success)
        SnackbarUtils::showSuccess(owner, text->settingsDataRestored());
    else if (result.failure)
        SnackbarUtils::showError(owner, text->settingsErrorPrefix() + *result.failure);
    else
        SnackbarUtils::showInfo(owner, text->settingsImportCancelled());
}

// The order matters: sync is switched off before the data is cleared, and the logout comes in
// between. A null service skips its step. The owner only decides whether messages appear; the
// steps continue when the section is gone.
QCoro::Task<> BackupDialog::performReset(QWidget *context, Services services) {
    QPointer<QWidget> owner(context);
    // Tests the owner at the moment of the call, so the failure branches below can use it right
    // after an await.
    auto fail = [owner](const QString &reason) {
        if (owner) SnackbarUtils::showError(owner, textsFor(owner)->settingsResetErrorPrefix() + reason);
    };
    if (services.sync) {
        auto switching = services.sync->setSyncEnabled(false);
        co_await std::move(switching);
    }
    if (services.auth) {
        auto loggingOut = services.auth->logout();
        const auto loggedOut = co_await std::move(loggingOut);
        // A failed logout returns here, before clearAllData() is reached, so the stored data is
        // still there for another try.
        if (!loggedOut) {
            fail(loggedOut.error());
            co_return;
        }
    }
    if (services.backup) {
        auto clearing = services.backup->clearAllData();
        const auto cleared = co_await std::move(clearing);
        if (!cleared) {
            fail(cleared.error());
            co_return;
        }
    }
    if (owner) SnackbarUtils::showSuccess(owner, textsFor(owner)->settingsResetComplete());
}
