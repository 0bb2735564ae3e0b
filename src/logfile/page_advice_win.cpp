#include "logfile/page_advice.h"

// Large pages here are granted only to accounts holding the lock-memory
// privilege, and only for memory allocated as such from the start; memory
// already allocated takes no hint.
void AdviseLargePages(void*, size_t) {}
