/*
 * Turns the exception that stopped start-up into what the failure page shows; only a database open
 * error can add a problem and a file path to the message.
 */
#include "app/bootstrap/start_failure.h"

#include "app/di/injection_container.h"

StartFailure StartFailure::from(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseOpenError &refused) {
        const DbError &reason = refused.error();
        StartFailure failure{.detail = reason.message};
        // Without these details only the message is kept, and the page falls back to its general
        // sentence.
        if (reason.open) {
            failure.problem = reason.open->problem;
            failure.filePath = reason.open->filePath;
        }
        return failure;
    } catch (const std::exception &other) {
        return StartFailure{.detail = QString::fromStdString(other.what())};
    } catch (...) {
        return StartFailure{.detail = QStringLiteral("unknown error")};
    }
}
