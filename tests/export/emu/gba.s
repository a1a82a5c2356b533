@ A GBA ROM that shows exported background data: mode 0, BG0 a 4-bit text background.
@ Assembled with -I on a directory holding tiles.chr, palettes.pal and entries.bin, and with
@ --defsym TILE_BASE=n (the tile the first of tiles.chr is loaded to), BG_SIZE=0..3 (32x32,
@ 64x32, 32x64, 64x64 entries), SCROLL_X, SCROLL_Y. With REGION_X, REGION_Y, REGION_W, REGION_H
@ (map cells) it takes map.bin and metatiles.mtl instead of entries.bin and draws that region of
@ the map through the metatiles as game code would, on a 64x64-entry screen. With FROM_ASM the data
@ are the arrays of an export's PAGE.s, linked beside; with PACKED, tiles and entries are packed.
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
@ r1, r2: the start and end of exported data, the included file `bin` (bin_end its end) or, with
@ FROM_ASM, the array `asm` of the export's NAME.s (asm_len its length), linked as an object of its own.
        .macro  span bin, asm
        .ifdef  FROM_ASM
        ldr     r1, =\asm
        ldr     r2, =\asm\()_len
        add     r2, r1, r2
        .else
        ldr     r1, =\bin
        ldr     r2, =\bin\()_end
        .endif
        .endm

@ The data of `span` to video memory at r0: copied, or with PACKED (0x12 LZ77UnCompVram, 0x15
@ RLUnCompVram) unpacked by the BIOS.
        .macro  load bin, asm
        span    \bin, \asm
        .ifdef  PACKED
        mov     r0, r1
        mov     r1, r3
        swi     PACKED << 16
        .else
        mov     r0, r3
        bl      copy
        .endif
        .endm

main:
        ldr     r0, =0x05000000         @ background palette RAM: entry 0 is the backdrop
        span    palettes, PAGE_PAL
        bl      copy
        ldr     r3, =0x06000000 + TILE_BASE * 32    @ character base 0
        load    tiles, PAGE_CHR
        .ifndef REGION_W
        ldr     r3, =0x0600E000         @ screen base 28: room for four 32x32 blocks
        load    entries, PAGE_SCR
        .else
        ldr     r4, =map + (REGION_Y * 512 + REGION_X) * 2     @ the region's first cell
        mov     r7, #0                  @ its row
row:
        mov     r6, #0                  @ its column
cell:
        add     r1, r4, r6, lsl #1
        ldrh    r0, [r1]                @ the cell's value v: pattern v & 255, flips in bits 13, 14
        and     r1, r0, #0xFF
        ldr     r2, =metatiles
        add     r1, r2, r1, lsl #3
        ldrh    r8, [r1]                @ the pattern's entries: top-left, top-right,
        ldrh    r9, [r1, #2]
        ldrh    r10, [r1, #4]           @ bottom-left, bottom-right
        ldrh    r11, [r1, #6]
        tst     r0, #0x2000             @ left-right: the columns change places, each entry flips
        movne   r1, r8
        movne   r8, r9
        movne   r9, r1
        movne   r1, r10
        movne   r10, r11
        movne   r11, r1
        eorne   r8, r8, #0x400
        eorne   r9, r9, #0x400
        eorne   r10, r10, #0x400
        eorne   r11, r11, #0x400
        tst     r0, #0x4000             @ up-down: the rows change places, each entry flips
        movne   r1, r8
        movne   r8, r10
        movne   r10, r1
        movne   r1, r9
        movne   r9, r11
        movne   r11, r1
        eorne   r8, r8, #0x800
        eorne   r9, r9, #0x800
        eorne   r10, r10, #0x800
        eorne   r11, r11, #0x800
        mov     r0, r6, lsl #1
        mov     r1, r7, lsl #1
        bl      entry_address           @ entry (2 column, 2 row); its neighbours share its block
        strh    r8, [r2]
        strh    r9, [r2, #2]
        strh    r10, [r2, #64]
        strh    r11, [r2, #66]
        add     r6, r6, #1
        cmp     r6, #REGION_W
        blo     cell
        add     r4, r4, #1024           @ the next map row: 512 cells on
        add     r7, r7, #1
        cmp     r7, #REGION_H
        blo     row
        .endif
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

@ The address in r2 of entry (r0, r1) of the 64x64-entry screen: four 32x32 blocks, left to
@ right, top to bottom.
entry_address:
        ldr     r2, =0x0600E000
        and     r3, r0, #31
        add     r2, r2, r3, lsl #1
        and     r3, r1, #31
        add     r2, r2, r3, lsl #6
        tst     r0, #32
        addne   r2, r2, #2048
        tst     r1, #32
        addne   r2, r2, #4096
        bx      lr

@ Copies the words from r1 up to r2 to r0 (video memory takes no byte writes).
copy:
        cmp     r1, r2
        ldrlo   r3, [r1], #4
        strlo   r3, [r0], #4
        blo     copy
        bx      lr

        .ltorg
        .ifndef FROM_ASM
        .include "exported.inc"
        .endif
        .ifdef  REGION_W
        .align  2
metatiles:
        .incbin "metatiles.mtl"
map:
        .incbin "map.bin"
        .endif
