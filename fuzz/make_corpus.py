#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/: the shipped maps and
the reader's test maps, the data texts of their layers, and a few save files, points and
texts. Run it from anywhere after changing the map or the fixtures; the files are committed."""
import base64
import re
import struct
import subprocess
from pathlib import Path

root = Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"
fixtures = root / "tests" / "tiled" / "fixtures"


def write(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


def tmx_reader():
    # The map, a NUL byte, then the text of its separate tileset.
    maps = {
        "map1": (root / "assets" / "map1.tmx", root / "assets" / "road.tsx"),
        "figure8": (root / "assets" / "circuits" / "figure8.tmx", root / "assets" / "circuits" / "road.tsx"),
        "sandtrap": (root / "assets" / "circuits" / "sandtrap.tmx", root / "assets" / "circuits" / "kit.tsx"),
        "report": (fixtures / "report" / "map.tmx", fixtures / "report" / "sets" / "tiles.tsx"),
        "isometric": (fixtures / "report" / "isometric.tmx", fixtures / "report" / "sets" / "tiles.tsx"),
        "medal_times": (fixtures / "report" / "slow_silver.tmx", fixtures / "report" / "sets" / "tiles.tsx"),
    }
    for name, (tmx, tsx) in maps.items():
        write("tmx_reader", name, tmx.read_bytes() + b"\0" + tsx.read_bytes())
    for tmx in sorted((fixtures / "encodings").glob("*.tmx")):
        write("tmx_reader", "encoding_" + tmx.stem, tmx.read_bytes())
    for tmx in sorted((fixtures / "warnings").glob("*.tmx")):
        write("tmx_reader", "warnings_" + tmx.stem, tmx.read_bytes())


def layer_data():
    # First byte: 0 CSV, 1 base64, 2 zlib, 3 gzip, 4 zstd; then the data element's text.
    modes = {"csv": 0, "base64": 1, "zlib": 2, "gzip": 3, "zstd": 4}
    for tmx in sorted((fixtures / "encodings").glob("*.tmx")):
        text = re.search(r"<data[^>]*>(.*?)</data>", tmx.read_text(), re.S).group(1)
        write("layer_data", tmx.stem, bytes([modes[tmx.stem]]) + text.encode())
    road = re.search(r"<data encoding=\"csv\">(.*?)</data>", (root / "assets" / "map1.tmx").read_text(), re.S)
    write("layer_data", "map1_road", b"\0" + road.group(1).encode())
    write("layer_data", "csv_edges", b"\0" + b"1,,-3,+4,\n 2147483649 ,99999999999999999999,x\r\n,")
    # Data whose stated size is a lie: the first layer of each such hostile map.
    for stem, mode in {"gzip_lies": 3, "zstd_lies": 4}.items():
        text = re.search(r"<data[^>]*>(.*?)</data>", (fixtures / "hostile" / f"{stem}.tmx").read_text(), re.S)
        write("layer_data", stem, bytes([mode]) + text.group(1).encode())
    # A zlib stream of empty stored blocks, which inflates to nothing.
    empty_blocks = b"\x78\x01" + b"\0\0\0\xff\xff" * 20 + b"\x01\0\0\xff\xff" + struct.pack(">I", 1)
    write("layer_data", "zlib_empty_blocks", b"\2" + base64.b64encode(empty_blocks))


def points():
    for name, text in {
        "triangle": "0,0 16,0 16,16",
        "decimals": "0,0 10.5,-3 1e-7,2",
        "spaces": "  0,0  16,0 ",
        "malformed": "1,2,3 4,5 7 8,9 a,b 3x,4y ,",
    }.items():
        write("points", name, text)


def save_file():
    for name, text in {
        "score": "score||52,158,0,0\n",
        "two_keys": "player||1\nscore||52,158,0,0\n",
        "malformed": "score||1,,2\nnot a record\n\n",
        "large": "score||300,-1,99999999999,7,8\n",
        "no_newline": "scoreboard||1\nscore||255,255,255,127",
        "times": "score||52,158,0,0\ntime:c||100,25,0,0\ncircuit||169,200,48,78\ntime:cc||0,0,0,0\n",
        "no_time": "time:c||0,0,0,0\ntime:c||60,25,0,0\n",
    }.items():
        write("save_file", name, text)


def ghost_file():
    # Ghosts of the circuit the target reads for: whole, cut short, and damaged in the ways a
    # shared file may be.
    header = "zorvants ghost 1\ncircuit 0123456789abcdef\ntime 1040\nlaps 300 340 400\nhits 120 300 450 640 800 1040\n"
    frames = "frames 4\n114.60 198.40 180.00\n112.60 198.40 180.00\n-0.05 7.25 359.99\n-1442.00 -188.00 0.00\n"
    for name, text in {
        "whole": header + frames,
        "no_hits": header.replace("hits 120 300 450 640 800 1040", "hits") + frames,
        "truncated": (header + frames)[:-30],
        "crlf": (header + frames).replace("\n", "\r\n"),
        "other_circuit": (header + frames).replace("0123456789abcdef", "fedcba9876543210"),
        "too_long": header + "frames 86401\n1.00 2.00 3.00\n",
        "wide_numbers": header + "frames 2\n-99999999.99 99999995.99 -0.00\n9.99 -1000000000.00 0.01\n",
        # More frames than its time can hold, and laps that do not end at their hits.
        "too_fast": header + "frames 300\n" + "1.00 2.00 3.00\n" * 300,
        "lap_between_hits": header.replace("hits 120 300 ", "hits 120 301 ") + frames,
    }.items():
        write("ghost_file", name, text)
    # Version 2: the start and each frame's inputs, in every form they take.
    header2 = header.replace("ghost 1", "ghost 2") + "start 0 1\n"
    inputs = ["u", "-", "ablrx", "ap3", "lxp30x", "brp999999999"]
    frames2 = "frames 6\n" + "".join(f"1.{i}0 -2.00 359.99 {token}\n" for i, token in enumerate(inputs))
    for name, text in {
        "whole_v2": header2 + frames2,
        "inputs_damaged": header2 + frames2.replace(" ap3\n", " pa3\n"),
        "pause_of_no_frames": header2 + frames2.replace(" ap3\n", " ap0\n"),
        "no_start": header2.replace("start 0 1\n", "") + frames2,
        "start_past_its_cycle": header2.replace("start 0 1", "start 25 1") + frames2,
        "inputs_in_v1": header + frames2,
    }.items():
        write("ghost_file", name, text)


def circuit_layout():
    # Layouts as the map check prints them: the shipped circuits' when the build's map check is
    # there, and small ones made here, whole and damaged.
    mapcheck = root / "build" / "zorvants-mapcheck"
    if mapcheck.exists():
        for name, tmx in {
            "map1": root / "assets" / "map1.tmx",
            "sandtrap": root / "assets" / "circuits" / "sandtrap.tmx",
            "template": root / "assets" / "kit" / "circuit-template.tmx",
        }.items():
            layout = subprocess.run([str(mapcheck), "--layout", str(tmx)], check=True, capture_output=True)
            write("circuit_layout", name, layout.stdout)
    head = "zorvants layout 1\nstart 114.6 198.4 180\nordered 1\ncheckpoint -292 187\ncheckpoint 0.1 -1e-07\n"
    surfaces = "finish 88 201\nsurfaces 3 4 16 12.5 grass wall\nrow 1g2r\nrow 3w\nrow 1s1i\nend\n"
    for name, text in {
        "painted": head + surfaces,
        "plain": head + "finish 88 201\n",
        "row_too_wide": head + surfaces.replace("row 3w", "row 4w"),
        "short_row_before_last": head + surfaces.replace("row 3w", "row 2w"),
        "many_cells": head + "finish 0 0\nsurfaces 16777217 1 1 1 road road\nrow 16777217w\nend\n",
        "not_a_number": head.replace("114.6", "nan") + "finish 88 201\n",
    }.items():
        write("circuit_layout", name, text)


def board_player_file():
    # The first byte: even for "board-player", odd for "board"; then the file.
    header = "zorvants board player 1\n"
    token = "5f0c" * 16
    # Addresses composed, so that none is written out whole.
    web, secure, other = "http" + "://", "https" + "://", "ftp" + "://"
    for name, text in {
        "one": header + f"{secure}board.example 12 ACE {token}\n",
        "two": header + f"{secure}board.example 12 ACE {token}\n{web}127.0.0.1:8030 3 B0B {token[:20]}\n",
        "same_board_twice": header + f"{secure}board.example 12 ACE {token}\n{secure}board.example 13 BOB {token}\n",
        "damaged_lines": header + f"{other}board.example 1 ACE {token}\n{secure}b 0 ACE {token}\n"
        f"{secure}b/ 4 ACE {token}\n{secure}b 4 ace {token}\n{secure}b 4 ACE short\n{secure}b 4 ACE {token} x\n",
        "other_version": "zorvants board player 2\nanything\n",
        "no_header": f"{secure}board.example 12 ACE {token}\n",
        "crlf": (header + f"{secure}board.example 12 ACE {token}\n").replace("\n", "\r\n"),
    }.items():
        write("board_player_file", name, b"\0" + text.encode())
    # The remembered board's own address comes from the target's dictionary, which writes it with
    # its colon escaped: a seed would hold an address written out.
    for name, text in {
        "not_an_address": "board.example\n",
        "empty": "",
    }.items():
        write("board_player_file", "board_" + name, b"\1" + text.encode())


def board_race_file():
    # A race of the circuit the target reads for, with a layout and a ghost of version 2.
    layout = "zorvants layout 1\nstart 114.6 198.4 180\nordered 0\ncheckpoint -292 187\nfinish 88 201\n"
    ghost = ("zorvants ghost 2\ncircuit 0123456789abcdef\ntime 1040\nlaps 300 340 400\n"
             "hits 120 300 450 640 800 1040\nstart 0 0\nframes 4\n114.60 198.40 180.00 a\n"
             "112.60 198.40 180.00 al\n-0.05 7.25 359.99 -\n-1442.00 -188.00 0.00 u\n")

    def race(name, layout_text, ghost_text, circuit="0123456789abcdef"):
        return (f"zorvants board race 1\ncircuit {circuit}\nname {name}\nlayout {len(layout_text)}\n{layout_text}"
                f"ghost {len(ghost_text)}\n{ghost_text}")

    whole = race("LONG HAUL", layout, ghost)
    for name, text in {
        "whole": whole,
        "no_name": race("", layout, ghost),
        "cut_short": whole[:-20],
        "count_too_large": whole.replace(f"ghost {len(ghost)}", f"ghost {len(ghost) + 9}"),
        "other_circuit": race("LONG HAUL", layout, ghost, "fedcba9876543210"),
        "name_with_signs": race("LONG-HAUL", layout, ghost),
        "ghost_v1": race("A", layout, ghost.replace("ghost 2", "ghost 1")),
        "trailing": whole + "more\n",
    }.items():
        write("board_race_file", name, text)


def board_answers():
    for name, text in {
        "player": '{"player":1,"token":"' + "5f0c" * 16 + '"}',
        "race": '{"best":8123,"rank":3,"time":8123}',
        "standing": '{"above":{"name":"BOB","rank":11,"time":8990},"player":{"name":"ME0","rank":12,"time":9000},'
        '"ranked":340,"record":{"name":"ACE","rank":1,"time":8123}}',
        "standing_nulls": '{"above":null,"player":null,"ranked":0,"record":null}',
        "refusal": '{"error":"the recorded time is not the race\'s \\u00e9 \\ud83d\\ude00"}',
        "circuits": '{"circuits":[{"holder":"ACE","id":"0f1e2d3c4b5a6978","name":"LONG HAUL","record":8123}]}',
        "numbers": '[0,-0,1e3,1.5,-12345678901234567890,9223372036854775807,"\\u0041"]',
        "deep": "[" * 70 + "]" * 70,
        "bad_names": '{"ranked":2,"record":{"name":"<b>","rank":1,"time":1},"above":{"name":"ab","rank":0,"time":-1}}',
    }.items():
        write("board_answers", name, text)


def bitmap_text():
    # Box x, box y and scale as three floats, then the text.
    for name, (x, y, scale, text) in {
        "title": (40.0, 20.0, 2.0, "ZORVANTS"),
        "subtitle": (20.0, 10.0, 1.0, "(top down)"),
        "lines": (10.0, 20.0, 1.0, "ab\ncd\n\n9"),
        "leaderboard": (8.0, 100.0, 1.0, "USER 40500\nAlice 31200\xe9\r"),
    }.items():
        write("bitmap_text", name, struct.pack("<3f", x, y, scale) + text.encode("latin-1"))


def dds(width, height, flags, fourcc, bits, alpha_mask, mipmaps, pitch, data):
    """A DDS file as the game's loader reads it: the 128 bytes of its header, then its pixels."""
    pixel_format = struct.pack("<8I", 32, flags, fourcc, bits, 0xff0000, 0xff00, 0xff, alpha_mask)
    header = struct.pack("<7I", 124, 0x1007, height, width, pitch, 0, mipmaps) + bytes(44)
    return b"DDS " + header + pixel_format + struct.pack("<5I", 0x1000, 0, 0, 0, 0) + data


def picture_header():
    # The index of the picture's name in the target's table, then the picture: each picture of the
    # map check's fixtures under the name of its own extension, cut after the header, and DDS
    # pictures whole, as their data counts.
    names = {".png": 0, ".PNG": 1, ".bmp": 2, ".gif": 3, ".qoi": 4, ".jpg": 6, ".Png": 7, ".tga": 8}
    for picture in sorted((fixtures / "warnings").iterdir()):
        if picture.suffix in names:
            name = picture.name.replace(".", "_")
            write("picture_header", name, bytes([names[picture.suffix]]) + picture.read_bytes()[:128])
    write("picture_header", "rgba_dds", bytes([5]) + dds(4, 4, 0x41, 0, 32, 0xff000000, 0, 16, bytes(64)))
    # The loader copies the linear size and a third more for the mipmaps: 64 bytes, of which the
    # four levels take 56.
    write("picture_header", "dxt1_mipmaps_dds",
          bytes([5]) + dds(8, 8, 0x04, 0x31545844, 0, 0, 4, 48, bytes(64)))


if __name__ == "__main__":
    tmx_reader()
    layer_data()
    points()
    save_file()
    ghost_file()
    circuit_layout()
    bitmap_text()
    picture_header()
    board_player_file()
    board_race_file()
    board_answers()
