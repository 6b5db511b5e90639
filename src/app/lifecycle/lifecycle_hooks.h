#pragma once

#include "app/lifecycle/app_lifecycle.h"

class ServiceLocator;

// What pause, resume and quit mean for the services: sync flushes on pause and schedules a run
// on resume, reminders are re-planned and the badge cleared on resume, and a quit waits for the
// pages' and activities' writes, then stores the queued changes and starts the last sync.
// Services not made yet are left alone; closing the screens is the window's owner's to add.
AppLifecycle::Hooks lifecycleHooks(ServiceLocator &locator);
