#include "page/bank_check.h"

int16_t check_x = 0, check_y = 0;
const int16_t dot_size[8] = {3, 2, 1, 1, 0, 0, 0, 0};

void bank_check() {}
int cell_mixed() { return 0; }
void mark_cell() {}
void bank_check_reset() { check_x = check_y = 0; }
