#!/usr/bin/env python3
"""Plays whole hands back to back at the client's table and samples its memory after each.

The peers are measure.py's (a private Xvfb, the run's web host, the test
server with three computer players on the stacked deck of scripts/run, the
test hall launching the client pinned to the given cores), but the server
deals hand after hand, a few seconds after each end. After every hand, once
the result panel has settled, the client's /proc entries are read:

  rss_kb, anon_kb, pss_kb   its resident set, the anonymous part of it (the
                            heap's arenas and every private mapping) and its
                            proportional set (smaps_rollup)
  heap_kb, heap_span_kb      the resident part of the main arena ([heap]) and
                            its whole span: pages malloc has freed stay
                            resident, so the first creeps up towards the
                            second while the live heap stays flat, and is
                            bounded by it while the span does not grow
  fds, threads              open descriptors and threads
  children, children_pss_kb the processes under it (the browser engine's) and
                            their proportional set

and the run ends with the per-hand table and the minimum, median, maximum
and growth (last minus first, and per hand from a least-squares line) of
each figure.

  soak.py --build BUILD [--run FOLDER] [--hands N] [--cores 14,15] [--no-web-engine]
          [--wrap "heaptrack -o FILE"] [--kill-at-end] [--json FILE]

FOLDER is the client's run folder (BUILD/run by default, see measure.py); two
soaks at once need a folder each, since the run writes its keys, settings and
the client's log there.
--no-web-engine starts the client with MJ_NO_WEB_ENGINE set: the advert pane
stays empty and the engine is never loaded, everything else as it was.
--wrap starts the client under a program (a profiler), given the client's
path and its command line after the words given; with --kill-at-end the
client is killed after the last sample instead of leaving the table, so that
what a heap profiler reports as not freed is what the client held then (two
such runs of different lengths, compared, show what grows from hand to hand).
"""
import argparse
import json
import os
import re
import shlex
import shutil
import signal
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

# The result panel comes up and its animations settle before a sample.
SETTLE_S = 3.0
# Seconds between a hand's end and the next deal.
NEXT_HAND_PAUSE_S = 6
# A hand of the stacked deck takes about a minute; anything past this is stuck.
HAND_LIMIT_S = 300
FIGURES = ("rss_kb", "anon_kb", "pss_kb", "heap_kb", "heap_span_kb", "fds", "threads", "children", "children_pss_kb")


def rollup(pid):
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[2] == "kB":
                fields[parts[0].rstrip(":")] = int(parts[1])
    return fields


def heap_kb(pid):
    """The resident kB of the [heap] mapping (malloc's main arena), and its size."""
    in_heap, resident, size = False, 0, 0
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                in_heap = line.rstrip().endswith("[heap]")
            elif in_heap and line.startswith("Rss:"):
                resident += int(line.split()[1])
            elif in_heap and line.startswith("Size:"):
                size += int(line.split()[1])
    return resident, size


def sample(pid):
    own = rollup(pid)
    with open(f"/proc/{pid}/status") as f:
        threads = int(re.search(r"^Threads:\s+(\d+)", f.read(), re.M).group(1))
    children = measure.descendants(pid)
    heap_resident, heap_span = heap_kb(pid)
    return {
        "rss_kb": own.get("Rss", 0),
        "anon_kb": own.get("Anonymous", 0),
        "pss_kb": own.get("Pss", 0),
        "heap_kb": heap_resident,
        "heap_span_kb": heap_span,
        "fds": len(os.listdir(f"/proc/{pid}/fd")),
        "threads": threads,
        "children": len(children),
        "children_pss_kb": round(measure.children_pss(pid) * 1024),
    }


def slope(values):
    """Growth per hand of the least-squares line through the values."""
    n = len(values)
    if n < 2:
        return 0.0
    mean_x, mean_y = (n - 1) / 2, statistics.fmean(values)
    return sum((x - mean_x) * (y - mean_y) for x, y in enumerate(values)) / sum((x - mean_x) ** 2 for x in range(n))


def write_wrapper(scratch, run, wrap):
    """A program for the hall to start: the wrapping command, then the client with the hall's command line."""
    path = os.path.join(scratch, "wrapped-client")
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec " + " ".join(shlex.quote(w) for w in shlex.split(wrap))
                + " " + shlex.quote(os.path.join(run, "mahjong-client")) + ' "$@"\n')
    os.chmod(path, 0o700)
    return path


def soak(build, run, cores, hands, no_web_engine, wrap, kill_at_end):
    scratch = tempfile.mkdtemp(prefix="table-soak-")
    processes, rows = [], []
    try:
        xvfb, env = measure.start_display(scratch)
        processes.append(xvfb)
        if no_web_engine:
            env["MJ_NO_WEB_ENGINE"] = "1"
        keys = measure.write_keys(run)
        web, web_host = measure.start_web(build, run, scratch)
        processes.append(web)
        server, log, port = measure.start_server(build, keys, scratch, NEXT_HAND_PAUSE_S)
        processes.append(server)
        program = write_wrapper(scratch, run, wrap) if wrap else os.path.join(run, "mahjong-client")
        hall = measure.start_hall(build, program, keys, port, web_host, cores, env, scratch)
        processes.append(hall)
        client = measure.find_client(hall, 60)
        log.wait(rf"user {measure.USER} (sits|entered again) at chair {measure.CHAIR}", 120)
        started = time.monotonic()
        for hand in range(1, hands + 1):
            ended = log.wait(rf"hand {hand} ended", HAND_LIMIT_S)
            time.sleep(max(0.0, (ended + SETTLE_S * 1000 - measure.now_ms()) / 1000))
            row = {"hand": hand, "minutes": (time.monotonic() - started) / 60, **sample(client)}
            rows.append(row)
            print(" ".join(f"{k} {v:.1f}" if isinstance(v, float) else f"{k} {v}" for k, v in row.items()),
                  flush=True)
        if kill_at_end:
            os.kill(client, signal.SIGKILL)
            measure.wait_ended(hall, 60 if wrap else 15)
        else:
            measure.leave_table(hall, 60 if wrap else 15)
        return rows, measure.web_served(os.path.join(scratch, "web.log"), "/advert/window/1001/kx.htm")
    finally:
        measure.stop_processes(processes, 30 if wrap else 5)
        shutil.rmtree(scratch, ignore_errors=True)


def summary(rows):
    result = {}
    for key in FIGURES:
        values = [r[key] for r in rows]
        result[key] = {"min": min(values), "median": statistics.median(values), "max": max(values),
                       "last_minus_first": values[-1] - values[0], "per_hand": round(slope(values), 2)}
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--run")
    parser.add_argument("--hands", type=int, default=50)
    parser.add_argument("--cores", default="14,15")
    parser.add_argument("--no-web-engine", action="store_true")
    parser.add_argument("--wrap", help="a command the client is started under, e.g. \"heaptrack -o FILE\"")
    parser.add_argument("--kill-at-end", action="store_true",
                        help="the client is killed after the last sample instead of leaving, so that a "
                        "profiler's end-of-run report shows what it held then")
    parser.add_argument("--json")
    args = parser.parse_args()
    # Ended from outside (a soak takes an hour), the peers are still stopped.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    if args.hands < 1:
        parser.error("--hands must be at least 1")
    build = os.path.abspath(args.build)
    run = os.path.abspath(args.run or os.path.join(build, "run"))
    rows, advert_served = soak(build, run, args.cores, args.hands, args.no_web_engine, args.wrap,
                               args.kill_at_end)
    figures = summary(rows)
    print(f"{len(rows)} hands, web engine {'off' if args.no_web_engine else 'on'}, advert served {advert_served}")
    for key, value in figures.items():
        print(f"  {key}: " + ", ".join(f"{k} {v}" for k, v in value.items()))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"hands": rows, "summary": figures, "no_web_engine": args.no_web_engine,
                       "advert_served": advert_served}, f, indent=1)


if __name__ == "__main__":
    sys.exit(main())
