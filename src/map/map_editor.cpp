#include "map/map_editor.h"

void map_editor() {}
