// The floor above lower_floor.cpp: its own call down is allowed.
int lower_floor_value();

int higher_floor_value() { return 41; }
int higher_floor_sum() { return lower_floor_value() + higher_floor_value(); }
