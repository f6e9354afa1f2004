#!/usr/bin/env python3
"""Unpacks a WOFF 1.0 font into a plain TrueType/OpenType file.

Used once when the icon font is vendored: the repository keeps the unpacked
file so that Qt loads it without any WOFF support in FreeType.
"""
import struct
import sys
import zlib


def woff_to_sfnt(data: bytes) -> bytes:
    (signature, flavor, _length, num_tables, _reserved, _total_sfnt,
     _major, _minor, _meta_off, _meta_len, _meta_orig, _priv_off,
     _priv_len) = struct.unpack(">4sIIHHIHHIIIII", data[:44])
    if signature != b"wOFF":
        raise SystemExit("not a WOFF 1.0 file")
    tables = []
    for i in range(num_tables):
        tag, offset, comp_len, orig_len, checksum = struct.unpack(
            ">4sIIII", data[44 + 20 * i: 64 + 20 * i])
        raw = data[offset:offset + comp_len]
        body = zlib.decompress(raw) if comp_len < orig_len else raw
        if len(body) != orig_len:
            raise SystemExit(f"table {tag!r} has the wrong length")
        tables.append((tag, checksum, body))
    tables.sort(key=lambda t: t[0])
    entry_selector = max(i for i in range(16) if (1 << i) <= num_tables)
    search_range = (1 << entry_selector) * 16
    range_shift = num_tables * 16 - search_range
    out = bytearray(struct.pack(">IHHHH", flavor, num_tables, search_range,
                                entry_selector, range_shift))
    offset = 12 + 16 * num_tables
    bodies = bytearray()
    for tag, checksum, body in tables:
        out += struct.pack(">4sIII", tag, checksum, offset + len(bodies), len(body))
        bodies += body
        bodies += b"\0" * ((4 - len(body) % 4) % 4)
    return bytes(out + bodies)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: woff-to-ttf.py IN.woff OUT.ttf")
    with open(sys.argv[1], "rb") as f:
        sfnt = woff_to_sfnt(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(sfnt)
