@ A GBA ROM that shows exported background data: mode 0, BG0 a 4-bit text background.
@ Assembled with -I on a directory holding tiles.chr, palettes.pal and entries.bin, and with
@ --defsym TILE_BASE=n (the tile the first of tiles.chr is loaded to), BG_SIZE=0..3 (32x32,
@ 64x32, 32x64, 64x64 entries), SCROLL_X, SCROLL_Y.
        .arm
        .section .text
        .global _start
_start:
        b       main
        .fill   156, 1, 0               @ logo: the emulators' own BIOS does not check it
        .ascii  "VELDINE EMU "          @ title, 12 bytes (0xA0)
        .ascii  "VEMU00"                @ game code, maker
        .byte   0x96, 0, 0              @ fixed value, unit, device
        .fill   7, 1, 0
        .byte   0                       @ version
        .byte   0                       @ complement of 0xA0..0xBC, set after linking
        .hword  0
main:
        ldr     r0, =0x05000000         @ background palette RAM: entry 0 is the backdrop
        ldr     r1, =palettes
        ldr     r2, =palettes_end
        bl      copy
        ldr     r0, =0x06000000 + TILE_BASE * 32    @ character base 0
        ldr     r1, =tiles
        ldr     r2, =tiles_end
        bl      copy
        ldr     r0, =0x0600E000         @ screen base 28: room for four 32x32 blocks
        ldr     r1, =entries
        ldr     r2, =entries_end
        bl      copy
        ldr     r0, =0x04000000
        ldr     r1, =(28 << 8) | (BG_SIZE << 14)
        strh    r1, [r0, #0x08]         @ BG0CNT: character base 0, 4 bits a pixel
        ldr     r1, =SCROLL_X
        strh    r1, [r0, #0x10]         @ BG0HOFS
        ldr     r1, =SCROLL_Y
        strh    r1, [r0, #0x12]         @ BG0VOFS
        mov     r1, #0x100
        strh    r1, [r0]                @ DISPCNT: mode 0, BG0 on, out of forced blank
halt:
        b       halt

@ Copies the words from r1 up to r2 to r0 (video memory takes no byte writes).
copy:
        cmp     r1, r2
        ldrlo   r3, [r1], #4
        strlo   r3, [r0], #4
        blo     copy
        bx      lr

        .ltorg
        .include "exported.inc"
