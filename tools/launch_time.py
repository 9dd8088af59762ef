#!/usr/bin/env python3
"""Times Tolvex's launch as a person sees it.

Starts the program several times, each with a fresh HOME and runtime folder (so no settings,
recent files or running instance carry over), on a private Xvfb display (or Qt's offscreen
platform with --offscreen), and reads the launch log for the first paint of each window.
Prints the median milliseconds from starting the process until the Start window has painted,
and, with --file, until the document window for that file has painted; plus the number of shared
objects mapped into the process at that moment.

    tools/launch_time.py --runs 9 build/src/app/tolvex
    tools/launch_time.py --runs 9 --file ../shared/corpus/long-300.fountain build/src/app/tolvex
    tools/launch_time.py --runs 9 --baseline build/tools/plain-window --file ../shared/corpus/long-300.fountain build/src/app/tolvex

With --baseline, the plain Qt window program is timed alike, launch for launch in turns, and the
ratio of the two medians is printed: what Tolvex costs beyond Qt's own start on this machine.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def shared_objects(pid):
    paths = set()
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split(maxsplit=5)
            if len(fields) == 6 and ".so" in os.path.basename(fields[5]):
                paths.add(fields[5].strip())
    return len(paths)


def one_launch(program, file, env, timeout, awaited=None):
    """Milliseconds until the awaited window painted and the count of shared objects then."""
    home = tempfile.mkdtemp(prefix="tolvex-launch-")
    runtime = os.path.join(home, "run")
    os.mkdir(runtime, 0o700)
    env = dict(env, HOME=home, XDG_RUNTIME_DIR=runtime,
               XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               QT_LOGGING_RULES="tolvex.launch.info=true",
               QT_MESSAGE_PATTERN="%{message}")
    if awaited is None:
        awaited = "first paint of DocumentWindow" if file else "first paint of StartWindow"
    arguments = [program] + ([os.path.abspath(file)] if file else [])
    started = time.monotonic()
    process = subprocess.Popen(arguments, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    try:
        deadline = started + timeout
        for line in process.stderr:
            if awaited in line:
                elapsed = (time.monotonic() - started) * 1000
                return elapsed, shared_objects(process.pid)
            if time.monotonic() > deadline:
                break
        raise RuntimeError(f"no '{awaited}' in the launch log")
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


def start_display():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                              pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        display = ":" + pipe.readline().strip()
    manager = None
    if shutil.which("openbox"):
        manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    return display, [p for p in (manager, server) if p]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="the tolvex program, e.g. build/src/app/tolvex")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--file", help="a script to open at launch: time its document window instead")
    parser.add_argument("--offscreen", action="store_true", help="Qt's offscreen platform instead of Xvfb")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--baseline", help="a plain Qt window program to time alike, e.g. build/tools/plain-window")
    options = parser.parse_args()

    env = dict(os.environ)
    helpers = []
    if options.offscreen:
        env["QT_QPA_PLATFORM"] = "offscreen"
    else:
        env["DISPLAY"], helpers = start_display()
        env["QT_QPA_PLATFORM"] = "xcb"
    try:
        one_launch(options.program, options.file, env, options.timeout)   # warms the file cache
        if options.baseline:
            one_launch(options.baseline, None, env, options.timeout, "first paint of PlainWindow")
        times, objects, plain = [], [], []
        for _ in range(options.runs):
            elapsed, count = one_launch(options.program, options.file, env, options.timeout)
            times.append(elapsed)
            objects.append(count)
            if options.baseline:
                plain.append(one_launch(options.baseline, None, env, options.timeout, "first paint of PlainWindow")[0])
    finally:
        for helper in helpers:
            helper.terminate()
            helper.wait()
    window = "document window" if options.file else "Start window"
    print(f"{window} painted: median {statistics.median(times):.0f} ms "
          f"(min {min(times):.0f}, max {max(times):.0f}, {options.runs} runs)")
    print(f"shared objects loaded: {statistics.median(objects):.0f}")
    if plain:
        print(f"plain Qt window painted: median {statistics.median(plain):.0f} ms "
              f"(min {min(plain):.0f}, max {max(plain):.0f}); "
              f"ratio {statistics.median(times) / statistics.median(plain):.2f}")


if __name__ == "__main__":
    sys.exit(main())
