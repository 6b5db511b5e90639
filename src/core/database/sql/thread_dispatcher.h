#pragma once

class QObject;

// An object that lives as long as the process on the calling thread, so that work from the
// database thread can be queued back to whichever thread asked for it.
QObject *threadDispatcher();
