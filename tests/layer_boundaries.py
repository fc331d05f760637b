#!/usr/bin/env python3
"""Checks that every #include "..." under src/, tools/ and apps/ runs down the layers.

The layers and the allowed edges are read from layer_boundaries.txt beside this script. A file's
layer is the one of its folder; an included name's layer is the one of its first folder. Of the
engine's folders only game/ (the start-up) includes menus/. The check
also keeps SDL headers inside src/backends/sdl2/, the video libraries' headers (libavformat,
libavcodec, libswscale, libavutil) inside src/backends/ffmpeg/, the curl headers inside
src/backends/curl/ and Qt headers inside src/backends/, src/editor/ and src/server/, but out of
src/editor/core/, which includes none of the editor's Qt files either. Prints one line
per fault (file, line, both layers) and exits 1 when there is any.
Usage: layer_boundaries.py SOURCE_ROOT [TABLE]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SDL = re.compile(r'^\s*#\s*include\s*[<"]SDL')
SDL_FOLDER = "src/backends/sdl2/"
LIBAV = re.compile(r'^\s*#\s*include\s*[<"]lib(avformat|avcodec|swscale|avutil|swresample)/')
LIBAV_FOLDER = "src/backends/ffmpeg/"
CURL = re.compile(r'^\s*#\s*include\s*[<"]curl/')
CURL_FOLDER = "src/backends/curl/"
QT = re.compile(r'^\s*#\s*include\s*[<"](Q[A-Za-z]*[/>"]|qt)')
QT_FOLDERS = ("backends", "editor", "server")
# The editor's core (its state, rules and file formats) knows no Qt and none of the editor's forms.
EDITOR_CORE = "src/editor/core/"
# The menus are reached from the start-up alone: of the engine's folders, only game/ includes them.
MENUS_FOLDER, MENUS_INCLUDER = "menus", "game"
FRONT_END_LAYER = "frontend"
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".inl")


def read_table(path):
    layer_of_folder = {}
    allowed = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [part.strip() for part in line.split("|")]
            if len(parts) != 3 or not parts[0]:
                sys.exit(f"{path}:{number}: expected 'layer | folders | may include'")
            layer, folders, below = parts[0], parts[1].split(), parts[2].split()
            for folder in folders:
                if folder in layer_of_folder:
                    sys.exit(f"{path}:{number}: folder {folder} is in two layers")
                layer_of_folder[folder] = layer
            allowed[layer] = set(below) | {layer}
    for layer, below in allowed.items():
        unknown = below - set(allowed)
        if unknown:
            sys.exit(f"{path}: layer {layer} names unknown layers {sorted(unknown)}")
    return layer_of_folder, allowed


def source_files(root):
    for top in ("src", "tools", "apps"):
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def folder_of(rel):
    """The layer folder of a file: src/<folder>/..., or tools / apps."""
    parts = rel.split("/")
    if parts[0] == "src":
        return parts[1] if len(parts) > 2 else None
    return parts[0]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "layer_boundaries.txt")
    layer_of_folder, allowed = read_table(table)
    faults = []
    checked = 0
    for rel in source_files(root):
        folder = folder_of(rel)
        layer = layer_of_folder.get(folder)
        if layer is None:
            faults.append(f"{rel}: folder '{folder}' has no layer in {os.path.basename(table)}")
            continue
        checked += 1
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                if SDL.match(line) and not rel.startswith(SDL_FOLDER):
                    faults.append(f"{rel}:{number}: SDL included outside src/backends/sdl2")
                if LIBAV.match(line) and not rel.startswith(LIBAV_FOLDER):
                    faults.append(f"{rel}:{number}: libav included outside src/backends/ffmpeg")
                if CURL.match(line) and not rel.startswith(CURL_FOLDER):
                    faults.append(f"{rel}:{number}: curl included outside src/backends/curl")
                if QT.match(line) and not (rel.startswith("src/") and folder in QT_FOLDERS):
                    faults.append(f"{rel}:{number}: Qt included outside src/backends, src/editor, src/server")
                if QT.match(line) and rel.startswith(EDITOR_CORE):
                    faults.append(f"{rel}:{number}: Qt included in src/editor/core, which knows no Qt")
                match = INCLUDE.match(line)
                if (match and rel.startswith(EDITOR_CORE) and match.group(1).startswith("editor/")
                        and not match.group(1).startswith("editor/core/")):
                    faults.append(f"{rel}:{number}: includes \"{match.group(1)}\": src/editor/core may not "
                                  f"include the editor's Qt forms")
                if not match or "/" not in match.group(1):
                    continue  # a header beside the file
                target = match.group(1).split("/", 1)[0]
                target_layer = layer_of_folder.get(target)
                if target_layer is None:
                    faults.append(f"{rel}:{number}: includes \"{match.group(1)}\" from folder '{target}', which has no layer")
                elif target_layer not in allowed[layer]:
                    faults.append(f"{rel}:{number}: includes \"{match.group(1)}\": layer {layer} ({folder}/) "
                                  f"may not include layer {target_layer} ({target}/)")
                elif (target == MENUS_FOLDER and folder not in (MENUS_FOLDER, MENUS_INCLUDER)
                      and layer != FRONT_END_LAYER):
                    faults.append(f"{rel}:{number}: includes \"{match.group(1)}\": of the engine's folders only "
                                  f"{MENUS_INCLUDER}/ includes {MENUS_FOLDER}/")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers; see docs/ARCHITECTURE.md, 'Layers'")
        return 1
    print(f"{checked} files keep the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
