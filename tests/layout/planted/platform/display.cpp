// A static helper of the lowest floor whose name a higher floor's variable also takes.
static void copy_row() {}
enum class Kind { SELECT, PASTE };   // scoped: its enumerators are no namespace's names
