; A Master System or Game Gear ROM (z80asm) that shows exported background data: mode 4, the
; tiles from TILE_BASE, the name table at 0x3800, the palettes in CRAM. Assembled in a directory
; holding tiles.chr, palettes.pal, names.bin (the 32 x 28 name table, the exported rows put in
; as NAME.TXT says) and symbols.inc (TILE_BASE, SCROLL_H, SCROLL_V: registers 8 and 9).
        include 'symbols.inc'

        org     0
        di
        im      1
        ld      sp, 0xdff0
        jp      main

        defs    0x66 - $                ; the pause button's NMI
        retn

main:   ld      hl, registers           ; display off while video memory is filled
        ld      b, registers_end - registers
        ld      c, 0xbf
        otir
        ld      hl, 0x4000              ; all of VRAM to 0
        call    address
        ld      bc, 0x4000
clear:  xor     a
        out     (0xbe), a
        dec     bc
        ld      a, b
        or      c
        jr      nz, clear
        ld      hl, 0x4000 + TILE_BASE * 32
        call    address
        ld      hl, tiles
        ld      bc, tiles_end - tiles
        call    copy
        ld      hl, 0x4000 + 0x3800
        call    address
        ld      hl, names
        ld      bc, names_end - names
        call    copy
        ld      hl, 0x4000 + 0x3f00     ; sprite Y 0xD0 ends the sprite list at once
        call    address
        ld      a, 0xd0
        out     (0xbe), a
        ld      hl, 0xc000              ; CRAM from colour 0
        call    address
        ld      hl, palettes
        ld      bc, palettes_end - palettes
        call    copy
        ld      hl, display
        ld      b, display_end - display
        ld      c, 0xbf
        otir
forever:
        jr      forever

; The VDP's address (or code) word hl.
address:
        ld      a, l
        out     (0xbf), a
        ld      a, h
        out     (0xbf), a
        ret

; bc bytes from hl to the VDP's data port.
copy:   ld      a, (hl)
        out     (0xbe), a
        inc     hl
        dec     bc
        ld      a, b
        or      c
        jr      nz, copy
        ret

registers:                              ; value, then 0x80 + register
        defb    0x04, 0x80              ; mode 4
        defb    0x80, 0x81              ; display off
        defb    0xff, 0x82              ; name table 0x3800
        defb    0xff, 0x83, 0xff, 0x84
        defb    0xff, 0x85              ; sprite table 0x3f00
        defb    0xfb, 0x86
        defb    0x00, 0x87              ; border: colour 0 of palette 1
        defb    0xff, 0x8a              ; no line interrupts
registers_end:
display:
        defb    SCROLL_H, 0x88
        defb    SCROLL_V, 0x89
        defb    0xc0, 0x81              ; display on
display_end:

tiles:  incbin  'tiles.chr'
tiles_end:
palettes:
        incbin  'palettes.pal'
palettes_end:
names:  incbin  'names.bin'
names_end:
