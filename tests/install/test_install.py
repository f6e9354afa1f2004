#!/usr/bin/env python3
"""Installs the build into a temporary root (DESTDIR) and checks it the way a
desktop would: the files in their places, the desktop entry and the AppStream
metainfo through their validators, and the installed executable started
offscreen in a fresh home, where it must find its core library through its
run path, move an earlier version's data folder out of Documents and reach
its first page. The installed core library must lack the fast key-derivation
profile of the tests, whatever the build's options. No network is used."""

import argparse
import os
import pathlib
import select
import signal
import stat
import subprocess
import sys
import tempfile
import time

FIRST_PAGE = "screen LaunchPage"
# The variable that picks the fast key derivation in the tests' copies of the
# core; a library that names it can be made to honour it.
KDF_PROFILE_VARIABLE = b"TVM_KDF_PROFILE"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
START_TIMEOUT = 60.0

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)
    return condition


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def install(cmake, build_dir, root):
    env = dict(os.environ, DESTDIR=str(root))
    result = run([cmake, "--install", build_dir, "--prefix", "/usr"], env=env)
    if result.returncode != 0:
        sys.exit(f"cmake --install failed:\n{result.stdout}{result.stderr}")


def check_files(usr, app_id, version):
    executable = usr / "bin" / "tolven-marrisca"
    check(executable.is_file() and os.access(executable, os.X_OK),
          "the executable is installed and executable")
    cores = list((usr / "lib").glob("**/tolven-marrisca/libtvm_bindings.so"))
    check(len(cores) == 1, f"one core library in a private folder of lib (found {cores})")
    for core in cores:
        check(KDF_PROFILE_VARIABLE not in core.read_bytes(),
              f"the installed core library has no fast key-derivation profile ({core})")
    entry = usr / "share" / "applications" / f"{app_id}.desktop"
    if check(entry.is_file(), "the desktop entry is installed"):
        lines = entry.read_text().splitlines()
        check("MimeType=x-scheme-handler/tvm;" in lines, "the desktop entry handles tvm: links")
        check("Exec=tolven-marrisca %u" in lines, "the desktop entry starts the executable")
        check("Icon=tolven-marrisca" in lines, "the desktop entry names the icon")
    metainfo = usr / "share" / "metainfo" / f"{app_id}.metainfo.xml"
    if check(metainfo.is_file(), "the metainfo is installed"):
        text = metainfo.read_text()
        check(f'version="{version}"' in text, "the metainfo names this version")
        check("@" not in text, "the metainfo has no unfilled template fields")
    for size in ICON_SIZES:
        icon = usr / "share" / "icons" / "hicolor" / f"{size}x{size}" / "apps" / "tolven-marrisca.png"
        if check(icon.is_file(), f"the {size}px icon is installed"):
            header = icon.read_bytes()[:24]
            width = int.from_bytes(header[16:20], "big")
            height = int.from_bytes(header[20:24], "big")
            check(header[:8] == b"\x89PNG\r\n\x1a\n" and (width, height) == (size, size),
                  f"the {size}px icon is a {size}x{size} PNG")
    check((usr / "share" / "polkit-1" / "actions" / "org.tolvenmarrisca.verify-owner.policy").is_file(),
          "the polkit action of device sign-in is installed")
    return executable, entry, metainfo


def validate(entry, metainfo, env):
    for args in (["desktop-file-validate", str(entry)],
                 ["appstreamcli", "validate", "--no-net", str(metainfo)]):
        try:
            result = run(args, env=env)
        except FileNotFoundError:
            check(False, f"{args[0]} is installed (scripts/setup installs it)")
            continue
        check(result.returncode == 0,
              f"{' '.join(args[:2])} accepts it:\n{result.stdout}{result.stderr}")


def start_to_first_page(executable, home, env):
    """Starts the executable and waits for its first page; returns its output."""
    process = subprocess.Popen([str(executable)], cwd=home, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    output = b""
    reached = False
    deadline = time.monotonic() + START_TIMEOUT
    try:
        while not reached and time.monotonic() < deadline:
            ready, _, _ = select.select([process.stderr], [], [], 0.2)
            if ready:
                chunk = os.read(process.stderr.fileno(), 65536)
                if not chunk:
                    break
                output += chunk
                reached = FIRST_PAGE.encode() in output
            elif process.poll() is not None:
                break
    finally:
        ended_by_itself = process.poll() is not None
        if not ended_by_itself:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
    text = output.decode(errors="replace")
    check(reached, f"the installed executable reached its first page:\n{text}")
    check(not ended_by_itself, f"the installed executable kept running (exit {process.returncode}):\n{text}")
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--tests-core", help="the tests' copy of the core library, when it has "
                                             "the fast key-derivation profile")
    options = parser.parse_args()

    # The check on the installed library can see what it looks for.
    if options.tests_core:
        check(KDF_PROFILE_VARIABLE in pathlib.Path(options.tests_core).read_bytes(),
              f"the tests' copy of the core library has the fast profile ({options.tests_core})")

    with tempfile.TemporaryDirectory(prefix="tvm-install-") as scratch:
        scratch = pathlib.Path(scratch)
        root = scratch / "root"
        home = scratch / "home"
        runtime = scratch / "runtime"
        home.mkdir()
        runtime.mkdir(mode=0o700)

        install(options.cmake, options.build_dir, root)
        executable, entry, metainfo = check_files(root / "usr", options.app_id, options.version)

        env = {k: v for k, v in os.environ.items()
               if not k.startswith("XDG_") and k not in ("CORELIB_NATIVE_LIB_DIR", "TVM_KDF_PROFILE")}
        env.update(HOME=str(home), XDG_RUNTIME_DIR=str(runtime), QT_QPA_PLATFORM="offscreen",
                   QT_LOGGING_RULES="tvm.navigation.screens.debug=true")
        validate(entry, metainfo, env)

        # What an earlier version left in Documents moves to the data folder.
        earlier = home / "Documents" / "Tolven Marrisca"
        earlier.mkdir(parents=True, mode=0o700)
        (earlier / "marker").write_text("earlier")
        start_to_first_page(executable, home, env)

        data = home / ".local" / "share" / "tolven-marrisca"
        check(data.is_dir() and stat.S_IMODE(data.stat().st_mode) == 0o700,
              "the data folder is in the data location and owner-only")
        check((data / "marker").is_file() and not earlier.exists(),
              "the earlier data folder was moved out of Documents")
        check((data / "accounts").is_dir(), "the core library opened the data folder")
        log = data / "logs" / "app.log"
        check(log.is_file() and "The data folder was moved" in log.read_text(errors="replace"),
              "the application log tells of the move")
        check(not (home / ".local" / "share" / "applications").exists(),
              "an installed copy leaves the tvm: scheme to its desktop entry")

    if failures:
        sys.exit(f"{len(failures)} install check(s) failed")
    print("installed, validated and started")


if __name__ == "__main__":
    main()
