/*
 * Defines the status word outside the namespace, starting as success.
 */
#include "runtime/status.h"

uint16_t lastError = 0;
