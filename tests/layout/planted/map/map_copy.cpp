int copy_row;
enum class Phase { SELECT, PASTE };
struct Frame {
    int copy_row;   // a member: the structure's own name
};
