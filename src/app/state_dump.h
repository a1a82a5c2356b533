// The `state` dump of input scripts: the editor state as one JSON object.
#pragma once

bool state_dump_write(const char* path);
