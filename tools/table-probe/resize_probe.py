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
import secrets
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
    measure.SCREEN = SCREEN
    scratch = tempfile.mkdtemp(prefix="resize-probe-")
    processes = []
    try:
        xvfb, display = measure.start_xvfb(scratch)
        processes.append(xvfb)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", **display)
        env.pop("WAYLAND_DISPLAY", None)
        if os.getuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        keys = os.path.join(run, "keys.ini")
        with open(keys, "w") as f:
            f.write(f"[KEYS]\nGameKey={secrets.token_hex(16)}\nHallKey={secrets.token_hex(16)}\n"
                    f"AllowListKey={secrets.token_hex(16)}\nGreeting={secrets.token_urlsafe(15)[:20]}\n")
        os.chmod(keys, 0o600)
        for attempt in range(20):
            try:
                damage = measure.DamageWatch(os.path.join(build, "tools/table-probe/damage-probe"), env)
                break
            except RuntimeError:
                if attempt == 19:
                    raise
                time.sleep(0.25)
        processes.append(damage.process)
        web, web_host = measure.start_web(build, run, scratch)
        processes.append(web)
        # No hand starts: the table stands still while it is resized.
        server = subprocess.Popen(
            [os.path.join(build, "tools/test-server/test-server"), "--keys", keys, "--port", "0", "--bots",
             measure.BOTS, "--deal-pause", "3600", "--stamp-lines"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        processes.append(server)
        log = measure.LineWatch(server.stdout, os.path.join(scratch, "server.log"), stamped=True)
        log.wait(r"listening on 127\.0\.0\.1:\d+", 10)
        port = re.search(r":(\d+)$", log.all(r"listening on")[0][1]).group(1)
        env["GAMEHALL_RUNTIME_DIR"] = os.path.join(scratch, "hall-endpoint")
        hall = subprocess.Popen(
            ["taskset", "-c", cores, os.path.join(build, "tools/test-hall/test-hall"), "--client",
             os.path.join(run, "mahjong-client"), "--keys", keys, "--port", port, "--user", measure.USER,
             "--table", measure.TABLE, "--chair", measure.CHAIR, "--bots", measure.BOTS, "--exit-report",
             os.path.join(scratch, "exit-report.txt"), "--advert-base", f"http://{web_host}", "--notice-host",
             web_host, "--notice-interval", "600", "--allow-host", web_host, "--allow-host", "127.0.0.1",
             "--allow-host", "localhost"],
            env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
        processes.append(hall)
        client, end = None, time.time() + 30
        while client is None and time.time() < end:
            for p in measure.descendants(hall.pid):
                try:
                    if os.readlink(f"/proc/{p}/exe").endswith("mahjong-client"):
                        client = p
                        break
                except OSError:
                    pass
            time.sleep(0.002)
        if client is None:
            raise RuntimeError("the hall launched no client")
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
        hall.stdin.write(f"leave {measure.USER} {measure.CHAIR}\n")
        hall.stdin.flush()
        try:
            hall.wait(15)
        except subprocess.TimeoutExpired:
            pass
        return results
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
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
