#pragma once

#include <malloc.h>

// glibc raises its threshold for mapping a block of its own each time such a block is freed, up to
// 32 MiB; from then on the megabytes a page of pictures passes through (its text, the picture data
// read, written and saved) come from the heaps of the threads that made them and stay with the
// process when freed: opening and closing a page of twelve photos four times left 700 MB resident
// where 280 MB was in use. A fixed threshold maps every block from 1 MiB up on its own and gives it
// back when it is freed. Call it before any thread starts.
inline void returnLargeBlocksToTheSystem() {
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
}
