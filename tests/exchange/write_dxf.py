#!/usr/bin/python3
"""Writes a DXF drawing with ezdxf, an independent DXF writer, for the reader's tests.

Usage: write_dxf.py VERSION OUT.dxf   (VERSION: R12 or R2018)

The drawing holds, in model space and in this order:
  LINE (0, 0) -> (10, 5)
  2D POLYLINE closed through (0, 0), (4, 0), (4, 3)
  ARC centre (5, 2) radius 3 from 0 to 90 degrees, extrusion (0, 0, -1)
  CIRCLE centre (1, 1) radius 0.5
  TEXT "ignored" at (2, 2)
  INSERT of a block that holds a LINE (not expanded by the reader)
  R2018 only: LWPOLYLINE closed through (0, 0), (2, 0), (2, 2), with a bulge on its first vertex
  R2018 only: SPLINE through the fit points (0, 0), (5, 3), (10, 0), (15, 2)
  R2018 only: SPLINE of control points (0, 0), (2, 4), (6, 4), (8, 0), knots 0 0 0 0 1 1 1 1
and in paper space a LINE (20, 20) -> (30, 30). The test expects exactly these values.
"""
import sys

import ezdxf


def main():
    version, out = sys.argv[1], sys.argv[2]
    doc = ezdxf.new(version)
    block = doc.blocks.new(name="PART")
    block.add_line((0, 0), (1, 1))
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 5))
    msp.add_polyline2d([(0, 0), (4, 0), (4, 3)], close=True)
    msp.add_arc((5, 2), 3, 0, 90, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_circle((1, 1), 0.5)
    msp.add_text("ignored", dxfattribs={"insert": (2, 2)})
    msp.add_blockref("PART", (50, 50))
    if version != "R12":
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (2, 0), (2, 2)], close=True)
        msp.add_spline(fit_points=[(0, 0), (5, 3), (10, 0), (15, 2)])
        msp.add_open_spline([(0, 0), (2, 4), (6, 4), (8, 0)], degree=3, knots=[0, 0, 0, 0, 1, 1, 1, 1])
    doc.layout().add_line((20, 20), (30, 30))
    doc.saveas(out)


if __name__ == "__main__":
    main()
