"""Cuts a TMX written by the editor to its top-left W x H cells, every CSV tile layer with it,
and says what it holds: python3 crop_tmx.py IN.TMX OUT.TMX W H SAID writes one line into SAID,
"sets NAME:FIRSTGID:IMAGE ...; priority LAYER COUNT" (COUNT: non-empty gids of the layer with the
veldine-priority property in the cut, "none" when there is no such layer)."""
import sys
import xml.etree.ElementTree as ET

src, dst, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
tree = ET.parse(src)
root = tree.getroot()
side = int(root.get("width"))
root.set("width", str(w))
root.set("height", str(h))
sets = ["%s:%s:%s" % (t.get("name"), t.get("firstgid"), t.find("image").get("source")) for t in root.findall("tileset")]
priority = "none"
for layer in root.findall("layer"):
    data = layer.find("data")
    assert data.get("encoding") == "csv", "the map's layers are CSV"
    gids = [int(g) for g in data.text.replace("\n", "").split(",")]
    assert len(gids) == side * side
    cut = [gids[y * side + x] for y in range(h) for x in range(w)]
    layer.set("width", str(w))
    layer.set("height", str(h))
    data.text = "\n" + "\n".join(",".join(str(g) for g in cut[y * w:(y + 1) * w]) + ("," if y < h - 1 else "") for y in range(h)) + "\n"
    props = layer.find("properties")
    if props is not None and any(p.get("name") == "veldine-priority" and p.get("value") == "true" for p in props):
        priority = "%s %d" % (layer.get("name"), sum(1 for g in cut if g))
tree.write(dst, encoding="UTF-8", xml_declaration=True)
with open(sys.argv[5], "w") as f:
    f.write("sets " + " ".join(sets) + "; priority " + priority + "\n")
