"""Assembles the test ROMs around exported files.

Each ROM takes its data from a directory holding tiles.chr, palettes.pal and entries.bin (the
test links the exported files there; the Master System's, Game Gear's and PC Engine's take
names.bin, the name table or BAT the test fills from the exported rows as a game would), and its
layout from the numbers given as symbols."""
import os
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

TOOLS = {
    "gba": ("arm-none-eabi-as", "arm-none-eabi-ld", "arm-none-eabi-objcopy"),
    "snes": ("ca65", "ld65"),
    "md": ("m68k-linux-gnu-as", "m68k-linux-gnu-ld", "m68k-linux-gnu-objcopy"),
    "sms": ("z80asm",),
    "gg": ("z80asm",),
    "pce": ("ca65", "ld65"),
}


def missing_tools(target):
    return [t for t in TOOLS[target] if shutil.which(t) is None]


def _run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed:\n{done.stdout}{done.stderr}")


def build(target, data_dir, out_dir, symbols, sources=()):
    """Returns the path of the ROM built for target with symbols (name -> int), linked with the
    objects of `sources` (an export's NAME.s: GBA and SNES)."""
    if sources:
        return globals()["_" + target](data_dir, out_dir, symbols, sources)
    return globals()["_" + target](data_dir, out_dir, symbols)


def _gnu(prefix, source, data_dir, out_dir, symbols, text_address, extra_as=(), sources=()):
    obj, elf, rom = (os.path.join(out_dir, source + ext) for ext in (".o", ".elf", ".bin"))
    defs = [f"--defsym={k}={v}" for k, v in symbols.items()]
    _run([f"{prefix}-as", *extra_as, "-I", data_dir, "-I", HERE, *defs, "-o", obj, os.path.join(HERE, source + ".s")])
    objects = [obj]
    for i, s in enumerate(sources):
        objects.append(os.path.join(out_dir, f"linked{i}.o"))
        _run([f"{prefix}-as", *extra_as, "-o", objects[-1], s])
    _run([f"{prefix}-ld", f"-Ttext={text_address:#x}", "-o", elf, *objects])
    _run([f"{prefix}-objcopy", "-O", "binary", elf, rom])
    return rom


def _gba(data_dir, out_dir, symbols, sources=()):
    rom = _gnu("arm-none-eabi", "gba", data_dir, out_dir, symbols, 0x08000000, sources=sources)
    with open(rom, "r+b") as f:
        data = bytearray(f.read())
        data[0xBD] = (-sum(data[0xA0:0xBD]) - 0x19) & 0xFF
        f.seek(0)
        f.write(data)
    return rom


def _snes(data_dir, out_dir, symbols, sources=()):
    obj, rom = os.path.join(out_dir, "snes.o"), os.path.join(out_dir, "snes.sfc")
    defs = [arg for k, v in symbols.items() for arg in ("-D", f"{k}={v}")]
    _run(["ca65", "--bin-include-dir", data_dir, *defs, "-o", obj, os.path.join(HERE, "snes.s")])
    objects = [obj]
    for i, s in enumerate(sources):
        objects.append(os.path.join(out_dir, f"linked{i}.o"))
        _run(["ca65", "-o", objects[-1], s])
    _run(["ld65", "-C", os.path.join(HERE, "snes.cfg"), "-o", rom, *objects])
    with open(rom, "r+b") as f:
        data = bytearray(f.read())
        data[0x7FDC:0x7FE0] = b"\xff\xff\x00\x00"
        total = sum(data) & 0xFFFF
        data[0x7FDC:0x7FE0] = (total ^ 0xFFFF).to_bytes(2, "little") + total.to_bytes(2, "little")
        f.seek(0)
        f.write(data)
    return rom


def _md(data_dir, out_dir, symbols):
    return _gnu("m68k-linux-gnu", "md", data_dir, out_dir, symbols, 0, extra_as=("-m68000",))


def _sega(data_dir, out_dir, symbols, region_code, name):
    with open(os.path.join(data_dir, "symbols.inc"), "w") as f:
        f.writelines(f"{k}: equ {v}\n" for k, v in symbols.items())
    rom = os.path.join(out_dir, name)
    done = subprocess.run(["z80asm", "-o", rom, os.path.join(HERE, "sms.asm")], cwd=data_dir,
                          capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(rom):
        raise RuntimeError(f"z80asm failed:\n{done.stdout}{done.stderr}")
    # 32 KiB with the header the consoles' BIOSes check: "TMR SEGA", the sum of bytes 0..0x7FEF.
    with open(rom, "r+b") as f:
        data = bytearray(f.read())
        if len(data) > 0x7FF0:
            raise RuntimeError(f"the ROM's {len(data)} bytes do not fit below its header")
        data += bytes(0x8000 - len(data))
        data[0x7FF0:0x7FF8] = b"TMR SEGA"
        data[0x7FFA:0x7FFC] = (sum(data[:0x7FF0]) & 0xFFFF).to_bytes(2, "little")
        data[0x7FFF] = region_code
        f.seek(0)
        f.write(data)
    return rom


def _sms(data_dir, out_dir, symbols):
    return _sega(data_dir, out_dir, symbols, 0x4C, "sms.sms")


def _gg(data_dir, out_dir, symbols):
    return _sega(data_dir, out_dir, symbols, 0x7C, "gg.gg")


def _pce(data_dir, out_dir, symbols):
    obj, rom = os.path.join(out_dir, "pce.o"), os.path.join(out_dir, "pce.pce")
    defs = [arg for k, v in symbols.items() for arg in ("-D", f"{k}={v}")]
    _run(["ca65", "--cpu", "huc6280", "--bin-include-dir", data_dir, *defs, "-o", obj, os.path.join(HERE, "pce.s")])
    _run(["ld65", "-C", os.path.join(HERE, "pce.cfg"), "-o", rom, obj])
    return rom
