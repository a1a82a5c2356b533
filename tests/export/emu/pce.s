; A PC Engine HuCard (ca65 --cpu huc6280) that shows exported background data: the BAT of
; 32 x 32 words at VRAM word 0, the tiles from word TILE_BASE * 16, the 16 background palettes.
; Assembled with --bin-include-dir on a directory holding tiles.chr, palettes.pal and names.bin
; (the BAT, the exported rows put in as NAME.TXT says), and with -D TILE_BASE, SCROLL_X, SCROLL_Y.

VDC_REGISTER = $0000                    ; with MPR0 at the I/O page
VDC_LOW = $0002
VDC_HIGH = $0003
VCE_CONTROL = $0400
VCE_ADDRESS = $0402
VCE_DATA = $0404

; VDC register `r` to the 16-bit `value`.
.macro vdc r, value
        st0     #r
        st1     #<(value)
        st2     #>(value)
.endmacro

        .segment "CODE"
reset:
        sei
        csh
        cld
        lda     #$FF
        tam     #$01                    ; MPR0: the I/O page
        lda     #$F8
        tam     #$02                    ; MPR1: RAM, zero page and stack
        lda     #1                      ; MPR2..6: banks 1 to 5 of the card, the data
        tam     #$04
        lda     #2
        tam     #$08
        lda     #3
        tam     #$10
        lda     #4
        tam     #$20
        lda     #5
        tam     #$40
        ldx     #$FF
        txs
        lda     #$07
        sta     $1402                   ; no interrupts

        vdc     5, $0000                ; display off, address step 1
        vdc     9, $0000                ; MWR: BAT 32 x 32
        vdc     10, $0202               ; timing of 256 x 224
        vdc     11, $041F
        vdc     12, $1402
        vdc     13, $00DF
        vdc     14, $0003
        stz     VCE_CONTROL

        vdc     0, TILE_BASE * 16       ; MAWR: the tiles
        st0     #2
        tia     tiles, VDC_LOW, tiles_end - tiles
        vdc     0, 0                    ; the BAT
        st0     #2
        tia     names, VDC_LOW, names_end - names
        stz     VCE_ADDRESS             ; the palettes from colour 0
        stz     VCE_ADDRESS + 1
        tia     palettes, VCE_DATA, palettes_end - palettes

        vdc     7, SCROLL_X
        vdc     8, SCROLL_Y
        vdc     5, $0080                ; the background on
forever:
        bra     forever

ignore:
        rti

        .segment "VECTORS"
        .word   ignore, ignore, ignore, ignore, reset   ; IRQ2/BRK, IRQ1, timer, NMI, reset

        .segment "DATA"
tiles:  .incbin "tiles.chr"
tiles_end:
palettes:
        .incbin "palettes.pal"
palettes_end:
names:  .incbin "names.bin"
names_end:
