// A lower floor whose body calls up into the floor above it (higher_floor.cpp): a program linking
// the two in floor order links, but scripts/check-floors must name the call.
int higher_floor_value();

int lower_floor_value() { return higher_floor_value() + 1; }
