#pragma once
#include "palette/panels.h"   // beside page, not below it
