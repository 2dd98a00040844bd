#!/usr/bin/python3
"""Writes the start-up files of a fresh home: the default settings record
"queltbak.dfs" (808 bytes; read while no saved "quelt.dfs" exists, so a
rebuild never overwrites the user's settings) and the empty puzzle-file template
"puzzle/__xnew__.su_" (a 128-byte header with no records).
Usage: make_start_files.py [data_dir] (default: data/ of the source tree).
"""
import os
import struct
import sys


def defs_record():
    rec = bytearray(808)
    struct.pack_into("<H", rec, 0, 0)            # next image index
    struct.pack_into("<H", rec, 2, 0)            # layout options: 504-pixel grid
    struct.pack_into("<I", rec, 4, 0xCCCCC8)     # image colour
    struct.pack_into("<I", rec, 208, 0xC43A53E6)  # tag
    struct.pack_into("<I", rec, 712, 0)          # generator options
    struct.pack_into("<i", rec, 716, 205)        # highlight intensity
    struct.pack_into("<H", rec, 724, 1)          # solver options: auto
    struct.pack_into("<BBBBB", rec, 728, 35, 10, 0, 24, 0)
    struct.pack_into("<BB", rec, 734, 1, 1)
    struct.pack_into("<hh", rec, 736, 2000, 3)
    struct.pack_into("<hh", rec, 752, 40, 40)    # main frame position
    struct.pack_into("<hh", rec, 760, 60, 60)    # solver window position
    return bytes(rec)


def puzzle_template():
    head = bytearray(128)
    struct.pack_into("<iii", head, 0, 0, 0, 1)   # count, default case, version
    return bytes(head)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    with open(os.path.join(data, "queltbak.dfs"), "wb") as f:
        f.write(defs_record())
    os.makedirs(os.path.join(data, "puzzle"), exist_ok=True)
    with open(os.path.join(data, "puzzle", "__xnew__.su_"), "wb") as f:
        f.write(puzzle_template())
    print("queltbak.dfs and puzzle/__xnew__.su_ written to %s" % data)


if __name__ == "__main__":
    main()
