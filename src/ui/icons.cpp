#include "ui/icons.h"

// Every icon is a raised button: two light top rows and left columns, a shadow row and column
// inside a last background row and column, and a 12x12 symbol on the face. The symbols are
// drawn here as text; a letter names the colour of a pixel, '.' leaves the face showing.
//   b 244 blue   g 245 green   r 246 red   R 247 dark red   G 248 dark green   B 249 dark blue
//   y 250 yellow
namespace {

using Art = const char* [12];

constexpr Art scroll_art = {  // arrow with a bar at its head
    "............", ".bbbbbbbbbb.", "............", ".....bb.....", "....bbbb....", "...bbbbbb...",
    "..bbbbbbbb..", "....bbbb....", "....bbbb....", "....bbbb....", "....bbbb....", "............"};
constexpr Art arrow_art = {
    "............", ".....BB.....", "....BBBB....", "...BBBBBB...", "..BBBBBBBB..", ".BBBBBBBBBB.",
    "....BBBB....", "....BBBB....", "....BBBB....", "....BBBB....", "....BBBB....", "............"};
constexpr Art mirror_art = {
    ".....GG.....", ".....GG.....", "...r.GG.r...", "..rr.GG.rr..", ".rrr.GG.rrr.", "rrrrrGGrrrrr",
    "rrrrrGGrrrrr", ".rrr.GG.rrr.", "..rr.GG.rr..", "...r.GG.r...", ".....GG.....", ".....GG....."};
constexpr Art rotate_art = {  // counter-clockwise
    "............", "....RRRR....", "..RR....RR..", ".R........R.", ".R........R.", "R..........R",
    "R.......RRRR", "R........RR.", ".R.......R..", ".R..........", "..RR........", "....RRRR...."};
constexpr Art copy_art = {
    "bbbbbbb.....", "b.....b.....", "b.....b.....", "b...ggggggg.", "b...ggggggg.", "b...ggggggg.",
    "bbbbggggggg.", "....ggggggg.", "....ggggggg.", "....ggggggg.", "............", "............"};
constexpr Art masked_copy_art = {
    "bbbbbbb.....", "b.....b.....", "b.....b.....", "b...ggggggg.", "b...g.....g.", "b...g.y.y.g.",
    "bbbbg.....g.", "....g.y.y.g.", "....g.....g.", "....ggggggg.", "............", "............"};
constexpr Art spare_copy_art = {
    "RRRRRRR.....", "R.....R.....", "R.....R.....", "R...rrrrrrr.", "R...r.....r.", "R...r.....r.",
    "RRRRr.....r.", "....r.....r.", "....r.....r.", "....rrrrrrr.", "............", "............"};
constexpr Art bucket_art = {
    "....BBB.....", "...B...B....", "..B.....B...", ".BBBBBBBBB..", ".BbbbbbbbBb.", ".B.......Bb.",
    ".B.......Bb.", "..B.....B.b.", "..B.....B.bb", "..B.....B.bb", "...BBBBB....", "............"};
constexpr Art blank_art = {
    "............", "............", "............", "............", "............", "............",
    "............", "............", "............", "............", "............", "............"};
constexpr Art file_art = {
    ".BBBBBB.....", ".B....BB....", ".B....B.B...", ".B....BBBB..", ".B.......B..", ".B.ggggg.B..",
    ".B.......B..", ".B.ggggg.B..", ".B.......B..", ".B.ggggg.B..", ".B.......B..", ".BBBBBBBBB.."};
constexpr Art squares_art = {
    "GGGGGGG.....", "G.....G.....", "G.....G.....", "G...yyyyyyy.", "G...y..G..y.", "G...y..G..y.",
    "GGGGyGGG..y.", "....y.....y.", "....y.....y.", "....yyyyyyy.", "............", "............"};
constexpr Art tile_art = {
    "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr", "gggggggggggg",
    "gggggggggggg", "bbbbbbbbbbbb", "bbbbbbbbbbbb", "bbbbbbbbbbbb", "bbbbbbbbbbbb", "bbbbbbbbbbbb"};
constexpr Art page_up_art = {  // arrow over colour bars
    ".....BB.....", "....BBBB....", "...BBBBBB...", "..BBBBBBBB..", ".....BB.....", "............",
    ".rrr.ggg.bbb", ".rrr.ggg.bbb", ".rrr.ggg.bbb", ".rrr.ggg.bbb", ".rrr.ggg.bbb", "............"};
constexpr Art page_down_art = {
    ".....BB.....", "..BBBBBBBB..", "...BBBBBB...", "....BBBB....", ".....BB.....", "............",
    ".rrr.ggg.bbb", ".rrr.ggg.bbb", ".rrr.ggg.bbb", ".rrr.ggg.bbb", ".rrr.ggg.bbb", "............"};
constexpr Art line_art = {
    "..........BB", ".........BB.", "........BB..", ".......BB...", "......BB....", ".....BB.....",
    "....BB......", "...BB.......", "..BB........", ".BB.........", "BB..........", "B..........."};

// How an icon's symbol is taken from its art: as drawn, turned or mirrored.
enum Turn { AS_DRAWN, FLIP_ROWS, TRANSPOSE, TRANSPOSE_FLIP, FLIP_COLUMNS };
// A full button, or two half buttons each with an up (plus) and a down (minus) arrow.
enum Kind { FULL, HALVES };

struct IconSpec {
    const Art* art;
    Turn turn;
    uint8_t face;
    Kind kind;
    char colour;   // HALVES only: the colour letter of both arrows
};

constexpr IconSpec icon_specs[ICON_COUNT] = {
    {&scroll_art, AS_DRAWN, 241, FULL, 0},        // 0 scroll up
    {&scroll_art, FLIP_ROWS, 241, FULL, 0},       // 1 scroll down
    {&scroll_art, TRANSPOSE, 241, FULL, 0},       // 2 scroll left
    {&scroll_art, TRANSPOSE_FLIP, 241, FULL, 0},  // 3 scroll right
    {&mirror_art, AS_DRAWN, 241, FULL, 0},        // 4 left-right mirror
    {&mirror_art, TRANSPOSE, 241, FULL, 0},       // 5 up-down mirror
    {&rotate_art, AS_DRAWN, 241, FULL, 0},        // 6 rotate left
    {&rotate_art, FLIP_COLUMNS, 241, FULL, 0},    // 7 rotate right
    {&masked_copy_art, AS_DRAWN, 241, FULL, 0},   // 8 masked block copy
    {&spare_copy_art, AS_DRAWN, 241, FULL, 0},    // 9
    {&copy_art, AS_DRAWN, 241, FULL, 0},          // 10 block copy
    {&bucket_art, AS_DRAWN, 241, FULL, 0},        // 11 fill
    {&blank_art, AS_DRAWN, 241, FULL, 0},         // 12 (covered by the line icon)
    {&file_art, AS_DRAWN, 241, FULL, 0},          // 13 file browser
    {&squares_art, AS_DRAWN, 241, FULL, 0},       // 14
    {&tile_art, AS_DRAWN, 241, FULL, 0},          // 15 tile field
    {&blank_art, AS_DRAWN, 241, HALVES, 'r'},     // 16 red plus, minus
    {&blank_art, AS_DRAWN, 241, HALVES, 'g'},     // 17 green
    {&blank_art, AS_DRAWN, 241, HALVES, 'b'},     // 18 blue
    {&arrow_art, AS_DRAWN, 241, FULL, 0},         // 19 up
    {&arrow_art, FLIP_ROWS, 241, FULL, 0},        // 20 down
    {&arrow_art, TRANSPOSE, 241, FULL, 0},        // 21 left
    {&arrow_art, TRANSPOSE_FLIP, 241, FULL, 0},   // 22 right
    {&page_up_art, AS_DRAWN, 241, FULL, 0},       // 23 column page up
    {&page_down_art, AS_DRAWN, 241, FULL, 0},     // 24 column page down
    {&bucket_art, AS_DRAWN, 251, FULL, 0},        // 25 fill, switched on
    {&blank_art, AS_DRAWN, 241, FULL, 0},         // 26
    {&blank_art, AS_DRAWN, 241, FULL, 0},         // 27
    {&line_art, AS_DRAWN, 241, FULL, 0},          // 28 line tool
    {&line_art, AS_DRAWN, 251, FULL, 0},          // 29 line tool, switched on
    {&blank_art, AS_DRAWN, 241, FULL, 0},         // 30
    {&blank_art, AS_DRAWN, 241, FULL, 0},         // 31
};

constexpr uint8_t colour_of(char ch, uint8_t face) {
    switch (ch) {
    case 'b': return 244;
    case 'g': return 245;
    case 'r': return 246;
    case 'R': return 247;
    case 'G': return 248;
    case 'B': return 249;
    case 'y': return 250;
    default: return face;
    }
}

constexpr char art_at(const IconSpec& s, int r, int c) {
    const Art& a = *s.art;
    switch (s.turn) {
    case FLIP_ROWS: return a[11 - r][c];
    case TRANSPOSE: return a[c][r];
    case TRANSPOSE_FLIP: return a[11 - c][r];
    case FLIP_COLUMNS: return a[r][11 - c];
    default: return a[r][c];
    }
}

// Edge colours of a button `width` pixels wide at row r, column c; 0 on the face.
constexpr uint8_t edge_at(int r, int c, int width) {
    if (r == 15 || c == width - 1) return 240;
    if (r <= 1 || c <= 1) return 242;
    if (r == 14 || c == width - 2) return 243;
    return 0;
}

// The half buttons carry a small arrow: up on the left (plus), down on the right (minus).
constexpr const char* half_arrow[6] = {".xx.", "xxxx", "xxxx", ".xx.", ".xx.", ".xx."};

constexpr uint8_t pixel_of(const IconSpec& s, int r, int c) {
    if (s.kind == HALVES) {
        int hc = c % 8;
        uint8_t e = edge_at(r, hc, 8);
        if (e) return e;
        int ar = r - 5, ac = hc - 2;
        if (ar >= 0 && ar < 6) {
            int row = c < 8 ? ar : 5 - ar;
            if (half_arrow[row][ac] == 'x') return colour_of(s.colour, s.face);
        }
        return s.face;
    }
    uint8_t e = edge_at(r, c, 16);
    if (e) return e;
    return colour_of(art_at(s, r - 2, c - 2), s.face);
}

constexpr std::array<std::array<uint8_t, ICON_BYTES>, ICON_COUNT> build_icons() {
    std::array<std::array<uint8_t, ICON_BYTES>, ICON_COUNT> t{};
    for (int n = 0; n < ICON_COUNT; n++) {
        t[n][0] = 16; t[n][1] = 0; t[n][2] = 16; t[n][3] = 0;
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < 16; c++) t[n][4 + r * 16 + c] = pixel_of(icon_specs[n], r, c);
    }
    return t;
}

constexpr const char* arrow_rows[8] = {
    "WW.....", "WRW....", "WRRW...", "WRRRW..", "WRRRRW.", "WRRWRRW", "WRW.WWW", "WWW....",
};

constexpr std::array<uint8_t, 4 + 7 * 8> build_arrow() {
    std::array<uint8_t, 4 + 7 * 8> a{};
    a[0] = 7; a[2] = 8;
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 7; c++) {
            char ch = arrow_rows[r][c];
            a[4 + r * 7 + c] = ch == 'W' ? 254 : ch == 'R' ? 246 : 0;
        }
    return a;
}

}  // namespace

const std::array<std::array<uint8_t, ICON_BYTES>, ICON_COUNT> icon_table = build_icons();
const std::array<uint8_t, 4 + 7 * 8> cursor_arrow = build_arrow();
