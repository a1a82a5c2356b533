| A Mega Drive ROM that shows exported background data on plane A (H32: 256 x 224).
| Assembled with -I on a directory holding tiles.chr, palettes.pal and entries.bin, and with
| --defsym TILE_BASE=n (the tile the first of tiles.chr is loaded to), PLANE_SIZE (VDP register
| 16: 0x00 32x32, 0x01 64x32, 0x11 64x64 entries), SCROLL_X, SCROLL_Y.
| Plane B cannot be switched off: it stays all tile 0, which the export keeps blank.
| ("|" starts a comment here, so the expressions join bits with "+".)

        .macro  vram_write addr
        .long   0x40000000 + (((\addr) & 0x3FFF) << 16) + ((\addr) >> 14)
        .endm

        .section .text
        .global _start
_start:
        .long   0x00FFFE00              | initial stack pointer
        .long   main                    | reset
        .rept   62
        .long   ignore
        .endr
        .ascii  "SEGA MEGA DRIVE "      | 0x100
        .ascii  "(C)VELD 2026.DEC"
        .ascii  "VELDINE EMU                                     "
        .ascii  "VELDINE EMU                                     "
        .ascii  "GM 00000000-00"
        .word   0                       | checksum (not checked)
        .ascii  "J               "
        .long   0, rom_end - 1, 0x00FF0000, 0x00FFFFFF
        .ascii  "            "          | no save RAM
        .ascii  "            "
        .ascii  "                                        "
        .ascii  "JUE             "      | 0x1F0

main:
        move.w  #0x2700, %sr
        move.b  0xA10001, %d0           | consoles of version 1 up hold the VDP until told "SEGA"
        andi.b  #0x0F, %d0
        beq.s   1f
        move.l  #0x53454741, 0xA14000
1:      lea     0xC00004, %a1           | VDP control
        lea     0xC00000, %a2           | VDP data
        tst.w   (%a1)
        lea     vdp_registers, %a0
        moveq   #(vdp_registers_end - vdp_registers) / 2 - 1, %d1
2:      move.w  (%a0)+, (%a1)
        dbra    %d1, 2b

        move.l  #0x40000000, (%a1)      | all of VRAM to 0: plane B and padding show tile 0
        move.w  #0x7FFF, %d1
        moveq   #0, %d0
3:      move.w  %d0, (%a2)
        dbra    %d1, 3b
        move.l  tiles_command, (%a1)
        lea     tiles, %a0
        move.w  #(tiles_end - tiles) / 2 - 1, %d1
        bsr.s   copy
        move.l  plane_a_command, (%a1)
        lea     entries, %a0
        move.w  #(entries_end - entries) / 2 - 1, %d1
        bsr.s   copy
        move.l  #0xC0000000, (%a1)      | CRAM from colour 0, the background colour
        lea     palettes, %a0
        move.w  #(palettes_end - palettes) / 2 - 1, %d1
        bsr.s   copy
        move.l  hscroll_command, (%a1)
        move.w  #(-(SCROLL_X)) & 0x3FF, (%a2)   | plane A moves left as the view moves right
        move.w  #0, (%a2)
        move.l  #0x40000010, (%a1)      | VSRAM 0: plane A
        move.w  #SCROLL_Y, (%a2)
        move.w  #0x8144, (%a1)          | display on
forever:
        bra.s   forever

| Writes d1 + 1 words from a0 to the VDP's data port.
copy:   move.w  (%a0)+, (%a2)
        dbra    %d1, copy
        rts

ignore: rte

        .align  2
tiles_command:   vram_write TILE_BASE * 32
plane_a_command: vram_write 0xC000
hscroll_command: vram_write 0xFC00
vdp_registers:
        .word   0x8004, 0x8104          | display off, mode 5
        .word   0x8230, 0x832C, 0x8407  | plane A 0xC000, window 0xB000, plane B 0xE000
        .word   0x8578, 0x8600, 0x8700  | sprites 0xF000; background colour: palette 0, colour 0
        .word   0x8800, 0x8900, 0x8AFF, 0x8B00   | whole-screen scrolling
        .word   0x8C00, 0x8D3F, 0x8E00, 0x8F02   | H32; horizontal scroll table 0xFC00; step 2
        .word   0x9000 + PLANE_SIZE, 0x9100, 0x9200     | no window
vdp_registers_end:
        .include "exported.inc"
rom_end:
