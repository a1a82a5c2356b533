/*
 * Holds the host in use and the planted failures; host_reset clears only the failures.
 */
#include "platform/host.h"
#include "platform/start_values.h"

const Host* host = nullptr;
HostFailures host_fail;

void host_select(const Host* h) { host = h; }

void host_reset() { host_fail = {}; }
static const StartValues host_start_values(host_reset);
