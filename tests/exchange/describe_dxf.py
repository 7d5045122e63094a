#!/usr/bin/python3
"""Reads a DXF file with ezdxf, an independent DXF reader, and describes it for the writer's tests.

Usage: describe_dxf.py FILE.dxf

Exits 1 when ezdxf cannot read the file or its audit finds errors. Otherwise prints:
  version AC1009
  extents MINX MINY MAXX MAXY             ($EXTMIN, $EXTMAX)
  layer NAME COLOUR LINETYPE              one per layer table entry (ezdxf's own "Defpoints",
                                          which it adds to every drawing it loads, left out)
  style NAME                              one per text style
then one line per model-space entity, in file order, with the layer, the colour and the values:
  LINE layer colour x1 y1 x2 y2
  POLYLINE layer colour closed x y x y ...
  ARC layer colour cx cy r start end      (degrees)
  CIRCLE layer colour cx cy r
  TEXT layer colour x y height text
  OTHER type
Numbers are printed with repr, so the test compares them at its own tolerance.
"""
import sys

import ezdxf
from ezdxf.lldxf.const import DXFStructureError


def num(v):
    return repr(float(v))


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except (IOError, DXFStructureError) as e:
        print("unreadable:", e)
        return 1
    auditor = doc.audit()
    if auditor.has_errors:
        for error in auditor.errors:
            print("audit error:", error.message)
        return 1
    print("version", doc.dxfversion)
    lo, hi = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    print("extents", num(lo[0]), num(lo[1]), num(hi[0]), num(hi[1]))
    for layer in doc.layers:
        if layer.dxf.name == "Defpoints":
            continue
        print("layer", layer.dxf.name, layer.dxf.color, layer.dxf.linetype)
    for style in doc.styles:
        print("style", style.dxf.name)
    for e in doc.modelspace():
        kind, head = e.dxftype(), [e.dxf.layer, str(e.dxf.color)]
        if kind == "LINE":
            vals = [e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], e.dxf.end[1]]
        elif kind == "POLYLINE":
            head.append("closed" if e.is_closed else "open")
            vals = [c for v in e.vertices for c in (v.dxf.location[0], v.dxf.location[1])]
        elif kind == "ARC":
            vals = [e.dxf.center[0], e.dxf.center[1], e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle]
        elif kind == "CIRCLE":
            vals = [e.dxf.center[0], e.dxf.center[1], e.dxf.radius]
        elif kind == "TEXT":
            vals = [e.dxf.insert[0], e.dxf.insert[1], e.dxf.height]
            print(kind, *head, *map(num, vals), e.dxf.text)
            continue
        else:
            print("OTHER", kind)
            continue
        print(kind, *head, *map(num, vals))
    return 0


if __name__ == "__main__":
    sys.exit(main())
