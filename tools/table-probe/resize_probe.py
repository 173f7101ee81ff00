#!/usr/bin/env python3
"""Times the full redraw of the stretched table on the real client from outside.

The client is started as measure.py starts it (private Xvfb, web host, test
server, test hall), but on a 1920 x 1080 screen, where the frame takes the
whole work area and the table pane is the table stretched to 1493 x 1000.
Seated at the table before the hand starts (nothing moves), the frame is
made smaller and then given the whole screen again, many times: each return
to the whole screen redraws the whole stretched table. For each return it
reports, from the resize request (xdotool, timed just before and just after
it ran) to the last damage rectangle of the present that followed:

  redraw_ms      request sent -> last damage of the present (upper bound)
  first_ms       request sent -> first damage of the present
  present_area   the present's damaged area in screens of 1920 x 1080

  resize_probe.py --build BUILD [--run FOLDER] [--cores 0,1] [--resizes N] [--perf FILE [--perf-event E]...]

--perf FILE also records the client with perf (cpu-clock) over the resizes,
so that the share of each drawing function can be read per redraw; each
--perf-event adds an event, such as uprobes on entry to and return from the
game's frame (perf probe -x BUILD/run/mahjong-client ...), whose times
`perf script` lists, so that each frame's own time is read.
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

SCREEN = (1920, 1080)
SMALLER = (1400, 900)
# No damage for this long: the present after a resize has ended.
QUIET_MS = 400


def client_window(env, client):
    """The client's largest mapped window, as xdotool and xwininfo see it."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(client)], env=env,
                           capture_output=True, text=True).stdout.split()
    best, best_area = None, 0
    for wid in found:
        info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
        w = re.search(r"Width: (\d+)", info)
        h = re.search(r"Height: (\d+)", info)
        if w and h and int(w.group(1)) * int(h.group(1)) > best_area:
            best, best_area = wid, int(w.group(1)) * int(h.group(1))
    return best


def wait_quiet(damage, since):
    """Waits until no damage came for QUIET_MS; the events after since."""
    while True:
        events = damage.between(since, measure.now_ms() + 1)
        last = events[-1][0] if events else since
        if measure.now_ms() - last >= QUIET_MS:
            return events
        time.sleep(0.02)


def resize(env, wid, size):
    before = measure.now_ms()
    subprocess.run(["xdotool", "windowsize", "--sync", wid, str(size[0]), str(size[1])], env=env, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    return before, measure.now_ms()


def probe(build, run, cores, resizes, perf_file, perf_events):
    scratch = tempfile.mkdtemp(prefix="resize-probe-")
    processes = []
    try:
        xvfb, env = measure.start_display(scratch, SCREEN)
        processes.append(xvfb)
        keys = measure.write_keys(run)
        damage = measure.start_damage(build, env)
        processes.append(damage.process)
        web, web_host = measure.start_web(build, run, scratch)
        processes.append(web)
        # No hand starts: the table stands still while it is resized.
        server, log, port = measure.start_server(build, keys, scratch, deal=False)
        processes.append(server)
        hall = measure.start_hall(build, os.path.join(run, "mahjong-client"), keys, port, web_host, cores, env,
                                  scratch)
        processes.append(hall)
        client = measure.find_client(hall, 30)
        seated = log.wait(rf"user {measure.USER} (sits|entered again) at chair {measure.CHAIR}", 60)
        time.sleep(3)
        wait_quiet(damage, seated)
        wid = client_window(env, client)
        if wid is None:
            raise RuntimeError("no client window")
        recorder = None
        if perf_file:
            events = [arg for event in ["cpu-clock", *perf_events] for arg in ("-e", event)]
            recorder = subprocess.Popen(["perf", "record", *events, "-F", "4000", "-o", perf_file, "-p", str(client)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)
        results = []
        for _ in range(resizes):
            before, _after = resize(env, wid, SMALLER)
            wait_quiet(damage, before)
            before, after = resize(env, wid, SCREEN)
            events = wait_quiet(damage, before)
            if not events:
                continue
            area = sum(e[3] * e[4] for e in events) / (SCREEN[0] * SCREEN[1])
            results.append({"redraw_ms": events[-1][0] - before, "first_ms": events[0][0] - before,
                            "request_ms": after - before, "present_area": area})
        if recorder is not None:
            recorder.send_signal(signal.SIGINT)
            recorder.wait(30)
        measure.leave_table(hall)
        return results
    finally:
        measure.stop_processes(processes)
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--run")
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--resizes", type=int, default=20)
    parser.add_argument("--perf")
    parser.add_argument("--perf-event", action="append", default=[])
    parser.add_argument("--json")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    run = os.path.abspath(args.run or os.path.join(build, "run"))
    results = probe(build, run, args.cores, args.resizes, args.perf, args.perf_event)
    if not results:
        print("no present followed a resize")
        return 1
    summary = {}
    for key in results[0]:
        values = sorted(r[key] for r in results)
        summary[key] = {"min": values[0], "median": statistics.median(values), "max": values[-1]}
    print(f"{len(results)} returns to {SCREEN[0]} x {SCREEN[1]}:", json.dumps(summary, indent=1))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"resizes": results, "summary": summary}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
