#include "platform/host.h"

const Host* host = nullptr;
HostFailures host_fail = {};

void host_select(const Host* h) { host = h; }

void host_reset() { host_fail = {}; }
