#!/usr/bin/env python3
"""Warnings as errors belongs to the project's own builds.

Checks, from the top of the source tree:
  - every configure preset of CMakePresets.json (through what it inherits)
    turns QZ_WARNINGS_AS_ERRORS on;
  - the top project configured plainly, outside the presets, compiles every
    file with -Wall -Wextra and none with -Werror, and with
    -DQZ_WARNINGS_AS_ERRORS=ON compiles every file with -Werror;
  - the storage-volume rig, a project of its own, does the same.

Usage: check_warnings.py SOURCE_DIR
"""
import json
import pathlib
import shlex
import subprocess
import sys
import tempfile


def preset_variables(presets, name, seen=()):
    """The cache variables of a configure preset, its parents' first."""
    if name in seen:
        raise ValueError(f"preset {name} inherits itself")
    preset = presets[name]
    parents = preset.get("inherits", [])
    if isinstance(parents, str):
        parents = [parents]
    merged = {}
    # The first parent named wins over later ones, and the preset over all.
    for parent in reversed(parents):
        merged.update(preset_variables(presets, parent, seen + (name,)))
    for key, value in preset.get("cacheVariables", {}).items():
        merged[key] = value["value"] if isinstance(value, dict) else value
    return merged


def check_presets(source):
    data = json.loads((source / "CMakePresets.json").read_text())
    presets = {p["name"]: p for p in data.get("configurePresets", [])}
    errors = []
    visible = [n for n, p in presets.items() if not p.get("hidden")]
    if not visible:
        errors.append("CMakePresets.json has no configure preset")
    for name in visible:
        value = str(preset_variables(presets, name).get("QZ_WARNINGS_AS_ERRORS", "")).upper()
        if value not in ("ON", "TRUE", "1", "YES"):
            errors.append(f"preset {name}: QZ_WARNINGS_AS_ERRORS is not on")
    return errors


def compile_flags(source, build, extra):
    """Configures `source` into `build`; each compiled file and its arguments."""
    cmd = ["cmake", "-S", str(source), "-B", str(build), "-G", "Ninja",
           "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"] + extra
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise RuntimeError(f"{shlex.join(cmd)} failed:\n{run.stdout}{run.stderr}")
    entries = json.loads((build / "compile_commands.json").read_text())
    out = {}
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        out[e["file"]] = args
    return out


def check_project(label, source, extra, tmp):
    errors = []
    plain = compile_flags(source, tmp / "plain", extra)
    if not plain:
        errors.append(f"{label}: a plain configure compiles nothing")
    for f, args in plain.items():
        if "-Wall" not in args or "-Wextra" not in args:
            errors.append(f"{label}, plain configure: {f} is compiled without -Wall -Wextra")
        if "-Werror" in args:
            errors.append(f"{label}, plain configure: {f} is compiled with -Werror")
    strict = compile_flags(source, tmp / "strict", extra + ["-DQZ_WARNINGS_AS_ERRORS=ON"])
    for f, args in strict.items():
        if "-Werror" not in args:
            errors.append(f"{label}, QZ_WARNINGS_AS_ERRORS=ON: {f} is compiled without -Werror")
    return errors


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    source = pathlib.Path(argv[1]).resolve()
    errors = check_presets(source)
    with tempfile.TemporaryDirectory(prefix="qz-warnings-") as tmp:
        tmp = pathlib.Path(tmp)
        errors += check_project("top project", source, ["-DQZ_TESTS=OFF"], tmp / "top")
        errors += check_project("volume rig", source / "tests/win/volume/rig",
                                [f"-DQZ_ROOT={source}", "-DCMAKE_CXX_COMPILER=g++"],
                                tmp / "rig")
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    print("warnings: every preset fails on a warning; plain builds warn and go on")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
