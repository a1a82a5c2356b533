; A SNES ROM (LoROM) that shows exported background data: mode 1, BG1 a 4-bit background.
; Assembled with --bin-include-dir on a directory holding tiles.chr, palettes.pal and
; entries.bin, and with -D TILE_BASE=n (the tile the first of tiles.chr is loaded to),
; BG_SIZE=0..3 (32x32, 64x32, 32x64, 64x64 entries), SCROLL_X, SCROLL_Y. With -D FROM_ASM the
; data are the arrays of an export's PAGE.s, linked beside.
        .p816

MAP_WORD = $4000                        ; the entries' VRAM word address; tiles from word 0

        .segment "CODE"
reset:
        sei
        clc
        xce                             ; native mode
        rep     #$38                    ; 16-bit A, X and Y; binary arithmetic
        .a16
        .i16
        ldx     #$1FFF
        txs
        lda     #0
        tcd
        sep     #$20
        .a8
        lda     #$80
        sta     $2100                   ; forced blank while video memory is filled
        stz     $4200                   ; no interrupts
        ldx     #$2101                  ; background, window and colour maths registers to 0
clear:  stz     0,x
        inx
        cpx     #$2134
        bne     clear

        lda     #$80
        sta     $2115                   ; VRAM address steps after the high byte
        ldx     #TILE_BASE * 16
        stx     $2116
        lda     #$01                    ; DMA to $2118/$2119 in turn
        ldx     #.loword(tiles)
        ldy     #tiles_end - tiles
        xba
        lda     #^tiles
        jsr     dma
        ldx     #MAP_WORD
        stx     $2116
        lda     #$01
        xba
        lda     #^entries
        ldx     #.loword(entries)
        ldy     #entries_end - entries
        jsr     dma
        stz     $2121                   ; CGRAM from colour 0: 0 is the backdrop
        lda     #$22
        sta     $4301
        stz     $4300                   ; DMA to $2122 alone
        lda     #^palettes
        sta     $4304
        ldx     #.loword(palettes)
        stx     $4302
        ldx     #palettes_end - palettes
        stx     $4305
        lda     #$01
        sta     $420B

        lda     #$01
        sta     $2105                   ; mode 1
        lda     #((MAP_WORD >> 10) << 2) | BG_SIZE
        sta     $2107                   ; BG1SC
        stz     $210B                   ; BG1 tiles at word 0
        lda     #<SCROLL_X
        sta     $210D
        lda     #>SCROLL_X
        sta     $210D
        ; Vertical scroll 0 shows background line 1 on the first screen line: one less.
        lda     #<((SCROLL_Y - 1) & $3FF)
        sta     $210E
        lda     #>((SCROLL_Y - 1) & $3FF)
        sta     $210E
        lda     #$01
        sta     $212C                   ; BG1 on the main screen
        lda     #$0F
        sta     $2100                   ; display on, full brightness
forever:
        bra     forever

; DMA channel 0 to VRAM: A low the source bank, A high the mode, X the source, Y the size.
dma:
        sta     $4304
        xba
        sta     $4300
        lda     #$18
        sta     $4301
        stx     $4302
        sty     $4305
        lda     #$01
        sta     $420B
        rts

ignore:
        rti

        .segment "HEADER"
        .byte   "VELDINE EMU          " ; 21 bytes
        .byte   $20                     ; LoROM
        .byte   $00                     ; ROM only
        .byte   $07                     ; 128 KiB
        .byte   $00, $01, $00, $00      ; no RAM, NTSC, maker, version
        .word   $FFFF, $0000            ; checksum complement and checksum, set after linking

        .segment "VECTORS"
        .word   0, 0, ignore, ignore, ignore, ignore, 0, ignore     ; native mode
        .word   0, 0, ignore, 0, ignore, ignore, reset, ignore      ; emulation mode

        .ifdef FROM_ASM
        ; The arrays of the export's PAGE.s, an object of its own, in its segments CHR, PAL and SCR.
        .import PAGE_CHR: far, PAGE_PAL: far, PAGE_SCR: far, PAGE_CHR_len, PAGE_PAL_len, PAGE_SCR_len
tiles = PAGE_CHR
tiles_end = PAGE_CHR + PAGE_CHR_len
palettes = PAGE_PAL
palettes_end = PAGE_PAL + PAGE_PAL_len
entries = PAGE_SCR
entries_end = PAGE_SCR + PAGE_SCR_len
        .else
        .segment "TILES"
tiles:  .incbin "tiles.chr"
tiles_end:
        .segment "DATA"
palettes:
        .incbin "palettes.pal"
palettes_end:
entries:
        .incbin "entries.bin"
entries_end:
        .endif
