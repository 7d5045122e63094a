#!/usr/bin/python3
"""Block references written and resolved by ezdxf, an independent DXF library, for the reader's tests.

Usage: blocks_dxf.py write OUT.dxf    writes the drawing below
       blocks_dxf.py flat IN.dxf      prints model space with every block reference replaced, in
                                      its place, by its block's entities as ezdxf places them

The drawing (R2018): a block LEAF (base point (1, 1)) holds an LWPOLYLINE on layer "0", a LINE on
layer "LEAVES", a CIRCLE and an ARC; a block TREE holds a LINE and a reference to LEAF (scale 2,
rotated 30 degrees); a block TAGS holds an attribute definition only; a block BAR holds a LINE
from (0, 0) to (1, 0). Every entity and reference is on layer "0" unless named. Model space: a
LINE, TREE (scale 1.5, rotated 45 degrees, layer "TREES"), LEAF mirrored (x scale -2, y scale 2,
rotated 90 degrees), LEAF scaled 2 by 0.5 (its circle and arc become ellipses), TAGS, BAR at
(10, 5) seen from below (extrusion (0, 0, -1), layer "BELOW"), and BAR at (0, 100) as a grid of
3 rows 30 apart and 2 columns 20 apart (MINSERT, layer "GRID").

Printed, one line per entity, all coordinates in the drawing's (world) coordinates:
  line x1 y1 x2 y2
  polyline x y x y ...
  circle cx cy r
  arc cx cy r sx sy ex ey        start and end point, counter-clockwise from start to end
  OTHER TYPE
"""
import sys

import ezdxf


def write(out):
    doc = ezdxf.new("R2018")
    leaf = doc.blocks.new(name="LEAF", base_point=(1, 1))
    leaf.add_lwpolyline([(1, 1), (3, 1), (3, 2)], dxfattribs={"layer": "0"})
    leaf.add_line((1, 1), (2, 3), dxfattribs={"layer": "LEAVES"})
    leaf.add_circle((2, 2), 0.5)
    leaf.add_arc((2, 2), 1, 10, 100)
    tree = doc.blocks.new(name="TREE")
    tree.add_line((0, 0), (0, 5))
    tree.add_blockref("LEAF", (0, 5), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 30})
    tags = doc.blocks.new(name="TAGS")
    tags.add_attdef("NAME", (0, 0))
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 0))
    msp.add_blockref("TREE", (100, 50), dxfattribs={"xscale": 1.5, "yscale": 1.5, "rotation": 45, "layer": "TREES"})
    msp.add_blockref("LEAF", (10, 10), dxfattribs={"xscale": -2, "yscale": 2, "rotation": 90})
    msp.add_blockref("LEAF", (-10, 0), dxfattribs={"xscale": 2, "yscale": 0.5})
    msp.add_blockref("TAGS", (0, 0))
    bar = doc.blocks.new(name="BAR")
    bar.add_line((0, 0), (1, 0))
    msp.add_blockref("BAR", (10, 5), dxfattribs={"extrusion": (0, 0, -1), "layer": "BELOW"})
    msp.add_blockref("BAR", (0, 100), dxfattribs={"layer": "GRID", "row_count": 3, "row_spacing": 30,
                                                  "column_count": 2, "column_spacing": 20})
    doc.saveas(out)


def flat(entities):
    for e in entities:
        if e.dxftype() == "INSERT":
            for copy in e.multi_insert() if e.mcount > 1 else [e]:
                yield from flat(copy.virtual_entities())
        else:
            yield e


def num(v):
    return repr(float(v))


def main():
    if sys.argv[1] == "write":
        write(sys.argv[2])
        return 0
    doc = ezdxf.readfile(sys.argv[2])
    for e in flat(doc.modelspace()):
        kind = e.dxftype()
        if kind == "LINE":
            vals = [e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y]
            print("line", *map(num, vals))
        elif kind == "LWPOLYLINE":
            print("polyline", *[num(c) for v in e.vertices_in_wcs() for c in (v.x, v.y)])
        elif kind == "CIRCLE":
            c = e.ocs().to_wcs(e.dxf.center)
            print("circle", num(c.x), num(c.y), num(e.dxf.radius))
        elif kind == "ARC":
            c = e.ocs().to_wcs(e.dxf.center)
            s, t = e.start_point, e.end_point
            if e.dxf.extrusion.z < 0:  # seen from below: counter-clockwise in the drawing from the end
                s, t = t, s
            print("arc", *map(num, [c.x, c.y, e.dxf.radius, s.x, s.y, t.x, t.y]))
        else:
            print("OTHER", kind)
    return 0


if __name__ == "__main__":
    sys.exit(main())
