// The screen's fixed places: the page, the panels and buttons of the main screen, the map screen
// and the file dialog, each a rectangle named once here. Every hit test of a press goes through
// `inside`, and every panel is drawn where its rectangle says.
//
// The page has no store of its own: page pixel (px, py) is screen pixel (page_x + px, page_y + py),
// and every page operation reads and writes it there.
#pragma once
#include <cstdint>

#include "doc/document.h"   // PAGE_SIZE

// A screen rectangle: top-left pixel (x, y), w columns and h rows. It holds x .. x + w - 1 and
// y .. y + h - 1: lower bounds included, upper bounds excluded. x2 and y2 are its last column and
// row, the corners the drawing helpers take (both included).
struct ScreenRect {
    int16_t x, y, w, h;
    constexpr int16_t x2() const { return int16_t(x + w - 1); }
    constexpr int16_t y2() const { return int16_t(y + h - 1); }
};

// The one hit test: whether screen point (px, py) lies in `r`.
constexpr bool inside(const ScreenRect& r, int32_t px, int32_t py) {
    return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
}

// Piece `i` of a row or column of equal pieces `dx` or `dy` apart, piece 0 being `first`.
constexpr ScreenRect rect_step(const ScreenRect& first, int i, int dx, int dy) {
    return {int16_t(first.x + i * dx), int16_t(first.y + i * dy), first.w, first.h};
}

// ---- The page ----------------------------------------------------------------------------------
constexpr int16_t page_x = 375, page_y = 20;
constexpr ScreenRect PAGE_RECT = {page_x, page_y, PAGE_SIZE, PAGE_SIZE};
// Its frame in colour 242, two pixels out from the page.
constexpr ScreenRect PAGE_FRAME = {page_x - 2, page_y - 2, PAGE_SIZE + 4, PAGE_SIZE + 4};

// Whether screen point (x, y) lies on the page.
constexpr bool on_page(int32_t x, int32_t y) { return inside(PAGE_RECT, x, y); }

// ---- The top line ------------------------------------------------------------------------------
// Text row 0; the status numbers at x 32, 80, 136, 192 (X, Y, XX, YY), 248 (the colour) and 320
// (free memory), behind the captions from STATUS_CAPTION_X.
constexpr int16_t TOP_LINE_Y = 0;
constexpr int16_t STATUS_CAPTION_X = 16;
constexpr int16_t STATUS_X = 32, STATUS_Y_X = 80, STATUS_XX = 136, STATUS_YY = 192, STATUS_COLOR_X = 248,
                  STATUS_MEMORY_X = 320;
// The colour swatch: its frame, and inside it the drawing colour.
constexpr ScreenRect SWATCH_FRAME = {226, 0, 18, 13};
constexpr ScreenRect SWATCH = {228, 2, 14, 9};
// The file name's caption, and the name after it to the screen's right edge.
constexpr int16_t FILE_CAPTION_X = 420, FILE_NAME_X = 516;
// The memory field's room: its text columns up to the file name's caption.
constexpr int STATUS_MEMORY_COLUMNS = (FILE_CAPTION_X - STATUS_MEMORY_X) / 8;

// ---- The main screen's panels and buttons ------------------------------------------------------
// The square the zoom window is centred in (its place at start, at 320 x 320).
constexpr ScreenRect ZOOM_AREA = {8, 20, 320, 320};
// The palette column: 16 swatches of 14 x 15, 16 apart; its press area is the column's 14
// pixels across all 16 rows.
constexpr ScreenRect PALETTE_COLUMN = {335, 20, 14, 256};
constexpr ScreenRect COLUMN_SCROLL_UP = {335, 290, 16, 16};     // icon 23
constexpr ScreenRect COLUMN_SCROLL_DOWN = {335, 312, 16, 16};   // icon 24
// The toolbar: 16 buttons of 16 x 16, row r at y 20 + 16r.
constexpr ScreenRect TOOLBAR = {354, 20, 16, 256};
constexpr int TOOLBAR_ROWS = 16;
constexpr ScreenRect toolbar_button(int row) { return rect_step({TOOLBAR.x, TOOLBAR.y, 16, 16}, row, 0, 16); }
constexpr int TOOL_MASKED_COPY = 8, TOOL_COPY = 10, TOOL_FILL = 11, TOOL_LINE = 12, TOOL_BROWSER = 13;
// The colour grid: 32 x 8 cells of 6 x 6, 7 apart.
constexpr ScreenRect COLOR_GRID = {408, 282, 224, 56};
// The RGB panel: the three step buttons (icons 16, 17, 18, each 16 wide, left half down, right
// half up), the three bars (each in a well from row 297 to its base, row 328), and the number
// above them.
constexpr ScreenRect RGB_STEPS = {355, 332, 48, 16};
constexpr ScreenRect rgb_step_icon(int channel) { return rect_step({RGB_STEPS.x, RGB_STEPS.y, 16, 16}, channel, 16, 0); }
constexpr ScreenRect RGB_RED_BAR = {356, 297, 13, 32};
constexpr ScreenRect rgb_bar(int channel) { return rect_step(RGB_RED_BAR, channel, 16, 0); }
constexpr int16_t RGB_NUMBER_X = 354, RGB_NUMBER_Y = 280;
// The snap selector " 1D  8D 16D": option k's box is 24 x 12 at x 100 + 32k.
constexpr ScreenRect SNAP_SELECTOR = {100, 350, 88, 12};
constexpr ScreenRect snap_option(int k) { return rect_step({SNAP_SELECTOR.x, SNAP_SELECTOR.y, 24, 12}, k, 32, 0); }
// The zoom buttons (icons 19..22), which the map screen takes as its arrow buttons.
constexpr ScreenRect ZOOM_BUTTONS = {10, 350, 64, 16};
constexpr ScreenRect zoom_button(int k) { return rect_step({ZOOM_BUTTONS.x, ZOOM_BUTTONS.y, 16, 16}, k, 16, 0); }
// The tile field of icon 15, and the two buttons on it that have no picture of their own.
constexpr ScreenRect TILE_FIELD = {377, 350, 256, 128};
constexpr ScreenRect SWAP_BUTTON = {580, 350, 16, 16};
constexpr ScreenRect GREYSCALE_BUTTON = {596, 448, 16, 16};
// The magnifier's picture, three times the 31 x 31 pixels around the cursor.
constexpr ScreenRect MAGNIFIER = {16, 380, 93, 93};

// ---- The map screen ----------------------------------------------------------------------------
constexpr int16_t map_cell = 16;
constexpr int16_t map_win_x = 8, map_win_y = 38;
constexpr int16_t map_win_w = 320, map_win_h = 224;
constexpr ScreenRect MAP_WINDOW = {map_win_x, map_win_y, map_win_w, map_win_h};
// What the map screen covers, cleared when it closes.
constexpr ScreenRect MAP_SCREEN = {7, 19, 322, 322};
// The map's name after "FILE NAME:", to the map window's right edge (19 columns).
constexpr ScreenRect MAP_HEADING = {176, 20, 152, 16};
// The buttons are their captions' text: the press takes 31 x 11 of each, lower bounds
// included and upper excluded from the caption's place (x 280 to 311, y 274 to 285 for COPY).
// COPY's highlight covers its caption's 32 x 12 pixels, one column and one row more.
constexpr ScreenRect MAP_COPY_BUTTON = {280, 274, 31, 11};
constexpr ScreenRect MAP_COPY_HIGHLIGHT = {280, 274, 32, 12};
constexpr ScreenRect MAP_LOAD_BUTTON = {280, 298, 31, 11};
constexpr ScreenRect MAP_SAVE_BUTTON = {280, 310, 31, 11};
constexpr ScreenRect MAP_QUIT_BUTTON = {280, 322, 31, 11};
// The arrow buttons below the window: button k scrolls up, down, left, right.
constexpr ScreenRect MAP_ARROWS = ZOOM_BUTTONS;
constexpr ScreenRect map_arrow(int k) { return zoom_button(k); }

// ---- The file dialog ---------------------------------------------------------------------------
// The area it covers, saved on opening and put back on closing.
constexpr ScreenRect DIALOG = {380, 360, 204, 100};
// Its light edges (top, left) and dark edges (bottom, right), three pixels wide.
constexpr ScreenRect DIALOG_TOP_EDGE = {380, 360, 204, 3};
constexpr ScreenRect DIALOG_LEFT_EDGE = {380, 360, 3, 100};
constexpr ScreenRect DIALOG_BOTTOM_EDGE = {382, 457, 202, 3};
constexpr ScreenRect DIALOG_RIGHT_EDGE = {581, 360, 3, 100};
// The buttons: their text or icon at the top-left corner, the press area the rectangle.
constexpr ScreenRect DIALOG_ACTION = {500, 370, 32, 12};   // "LOAD" or "SAVE"
constexpr ScreenRect DIALOG_CANCEL = {500, 390, 48, 12};
constexpr ScreenRect DIALOG_UP = {560, 370, 16, 16};       // icon 19
constexpr ScreenRect DIALOG_DOWN = {560, 390, 16, 16};     // icon 20
// The list: six rows 12 apart; the press area runs to row 440, the row highlight is 96 wide.
constexpr ScreenRect DIALOG_LIST = {390, 370, 104, 71};
constexpr int16_t DIALOG_ROW_STEP = 12;
constexpr ScreenRect dialog_row(int i) { return rect_step({DIALOG_LIST.x, DIALOG_LIST.y, 96, 12}, i, 0, DIALOG_ROW_STEP); }
// The type caption (text, and icon 22 where the dialog has one); the save dialogs' name line.
constexpr int16_t DIALOG_CAPTION_X = 500, DIALOG_CAPTION_Y = 430, DIALOG_CAPTION_ICON_X = 548;
// Ctrl+O's switch of the import into banks, in the caption's place: ten characters, pressed anywhere.
constexpr ScreenRect DIALOG_BANKS_SWITCH = {DIALOG_CAPTION_X, DIALOG_CAPTION_Y, 80, 16};
// The band between the buttons and the caption where the dialog says why it refused a file.
constexpr ScreenRect DIALOG_REASON = {500, 406, 81, 24};
// The export dialog's frame grows up by a strip of options over the dialog's top edge: the
// strip is saved and put back with the dialog, and its edges continue the dialog's.
// Its second row, of the output's form and packing, lies above the first, which keeps its place.
constexpr ScreenRect EXPORT_STRIP = {380, 320, 204, 40};
constexpr ScreenRect EXPORT_STRIP_TOP_EDGE = {380, 320, 204, 3};
constexpr ScreenRect EXPORT_STRIP_LEFT_EDGE = {380, 320, 3, 40};
constexpr ScreenRect EXPORT_STRIP_RIGHT_EDGE = {581, 320, 3, 40};
// The dialog's own top edge between the side edges, painted over so the frame is one.
constexpr ScreenRect EXPORT_STRIP_JOIN = {383, 360, 198, 3};
// The options: their text at the top-left corner, the press area the rectangle.
constexpr ScreenRect EXPORT_TARGET = {390, 341, 32, 12};   // "GBA", "SNES", "MD"
constexpr ScreenRect EXPORT_FLIP = {430, 341, 64, 12};     // "FLIP ON", "FLIP OFF"
constexpr ScreenRect EXPORT_DEDUPE = {500, 341, 72, 12};   // "DEDUP ON", "DEDUP OFF"
constexpr ScreenRect EXPORT_FORMAT = {390, 325, 80, 12};   // "FORMAT BIN", "FORMAT C", "FORMAT ASM"
constexpr ScreenRect EXPORT_PACK = {480, 325, 72, 12};     // "PACK OFF", "PACK LZ77", "PACK RLE", "PACK --"
