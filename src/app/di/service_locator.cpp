#include "app/di/service_locator.h"

ServiceLocator &serviceLocator() {
    // Made on first use and kept for the life of the process.
    static ServiceLocator *const instance = new ServiceLocator;
    return *instance;
}
